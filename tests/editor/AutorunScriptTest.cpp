/*
 * Writes the script that Orvello::AutorunScript returns into a scratch disc folder and runs it
 * with /bin/sh under four set-ups, checking which program it starts and what it reports. A
 * StartRecorder is installed both as the loader and as zenity, so the recorded arguments show
 * whether the loader got qor.exe or zenity got the message. A shell script that exits 127 plays a
 * loader that cannot run the program.
 */
#include "editor/AutorunScript.h"
#include "common/StartRecorder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

static void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.setPermissions(mode);
}

TEST(AutorunScript, FallsBackToTheLoaderAndSaysWhyTheMenuCannotStart) {
    StartRecorder rec;
    const QString root = QDir(rec.Folder()).canonicalPath(), disc = root + "/disc";
    const QFile::Permissions executable = QFile::ReadOwner | QFile::ExeOwner;
    QDir(root).mkpath("bin");
    rec.InstallAs(ORV_RECORDARGS, "bin/zenity");
    // qor.exe shows as executable but the system refuses to run it, as a FUSE mount without
    // default_permissions does; a loader that fails as for a program it cannot run.
    writeFile(root + "/plain", "", QFile::ReadOwner);
    writeFile(root + "/failing", "#!/bin/sh\nexit 127\n", executable);
    const QString loader = rec.InstallAs(ORV_RECORDARGS, "loader");
    const QString cannot = "The menu cannot start: ";
    // Each case gives its trace name, the loader path handed to the script, whether qor-runtime
    // exists, DISPLAY, and the expected text.
    const std::tuple<const char*, QString, bool, QString, QString> cases[] = {
        {"the loader starts it", loader, true, ":9", disc + "/qor.exe"},
        {"no loader", root + "/none", true, ":9",
         cannot + "this computer has no program loader " + root + "/none."},
        {"no runtime", root + "/failing", false, ":9",
         cannot + "the folder qor-runtime is missing from " + disc + "."},
        {"no display", root + "/failing", true, "",
         cannot + disc + " does not let programs run from it."}};
    for (const auto& [what, loaderPath, runtime, display, said] : cases) {
        SCOPED_TRACE(what);
        QDir(disc).removeRecursively();
        QDir(disc).mkpath(runtime ? "qor-runtime" : ".");
        // qor.exe names a non-executable file as its interpreter, so running it fails even though
        // its own exec bit is set.
        writeFile(disc + "/qor.exe", "#!" + root.toUtf8() + "/plain\n", executable);
        writeFile(disc + "/autorun.sh", Orvello::AutorunScript(loaderPath), executable);
        QProcess sh;
        sh.setEnvironment({"PATH=" + root + "/bin", "DISPLAY=" + display,
                           "ORV_RECORD_FILE=" + qEnvironmentVariable("ORV_RECORD_FILE")});
        sh.start("/bin/sh", {disc + "/autorun.sh"});
        ASSERT_TRUE(sh.waitForFinished(30000));
        EXPECT_EQ(sh.exitCode() == 0, loaderPath == loader);
        if (!display.isEmpty()) {
            const auto start = rec.Wait();
            ASSERT_TRUE(start);
            // Only the real loader gets the bare path of qor.exe; zenity gets the message after
            // --text=.
            EXPECT_EQ(start->args.last(), loaderPath == loader ? said : "--text=" + said);
        }
        EXPECT_FALSE(QFile::exists(qEnvironmentVariable("ORV_RECORD_FILE")));
        EXPECT_TRUE(loaderPath == loader || QString(sh.readAllStandardError()).contains(said));
    }
}
