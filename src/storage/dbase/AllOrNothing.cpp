/*
 * Builds the error texts for an all-or-nothing change of table files: a note naming a file not put
 * back, an error for a file another program is changing, and the re-raise that appends such notes.
 */
#include "storage/dbase/AllOrNothing.h"

#include "framework/data/Exceptions.h"

namespace allornothing {

QString NotPutBack(const QString& path) {
    return QStringLiteral("The file \"%1\" could not be put back as it was.").arg(path);
}

void RaiseBeingChanged(const QString& path, bool reading) {
    throw EInOutError(QStringLiteral("Cannot %1 file \"%2\": another program is changing it.")
                          .arg(reading ? QLatin1String("read") : QLatin1String("change"), path));
}

void RaiseNotPutBack(std::exception_ptr error, const QStringList& paths) {
    QString note;
    for (const QString& path : paths)
        note += '\n' + NotPutBack(path);
    // An error of neither caught kind leaves the rethrow as it is, without the notes.
    try {
        std::rethrow_exception(error);
    } catch (Exception& e) {
        e.SetMessage(e.Message + note);
        throw;
    } catch (const std::exception& e) {
        throw EInOutError(ExceptionMessage(e) + note);
    }
}

} // namespace allornothing
