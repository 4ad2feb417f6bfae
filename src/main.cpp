#include "cli/commandline.h"
#include "data/database.h"
#include "data/dblocation.h"
#include "ui/frmkelvora.h"
#include "ui/messagebox.h"
#include "ui/translation.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

QString defaultDatabase()
{
    return defaultDatabasePath();
}

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

} // namespace

int main(int argc, char* argv[])
{
    kvr::ignoreFileSizeLimitSignal();

    // A command runs without a window and needs no display; PDF pages are
    // laid out on the offscreen platform.
    const QStringList arguments = argumentsOf(argc, argv);
    if (cli::isCommand(arguments)) {
        std::unique_ptr<QCoreApplication> app;
        if (arguments.contains(QStringLiteral("pdf")) || arguments.contains(QStringLiteral("--format=pdf"))) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        QCoreApplication::setApplicationName(QStringLiteral("Kelvora"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int status = cli::run(QCoreApplication::arguments(), defaultDatabase(), out, err);
        out.flush();
        err.flush();
        return status;
    }

    // Dates Qt writes by itself (the file dialogs' lists) in Croatian form,
    // whatever the laptop's own locale; a locale chosen for everything
    // (LC_ALL) is left as the user set it.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "hr_HR.UTF-8");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    ui::installQtTranslation(app);

    // --db (or KELVORA_DB) names an SQLite file or a PostgreSQL database
    // (postgresql://user:password@host:port/dbname); by default the file
    // kvr.mdb beside the program (in the user's data folder for an
    // installed program, see defaultDatabasePath).
    const DbResult<DbLocation> location =
        parseDbLocation(cli::databaseArgument(QCoreApplication::arguments(), defaultDatabase()));
    if (!location) {
        MessageBox::notice(nullptr, location.error());
        return 1;
    }

    frmkelvora window(location.value());
    if (!window.databaseReady() && !window.databaseBusy())
        return 1;
    if (window.databaseReady())
        window.restoreStation();
    window.show();
    // A file locked by another program: the window is up, and the user
    // decides whether to wait for it.
    if (window.databaseBusy() && !window.openBusyDatabase())
        return 1;
    return QApplication::exec();
}
