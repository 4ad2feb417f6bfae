#include "data/database.h"
#include "data/dblocation.h"
#include "ui/frmkelvora.h"
#include "ui/messagebox.h"
#include "ui/translation.h"

#include <QApplication>
#include <QDir>

namespace {

// The value of --db VALUE or --db=VALUE, or empty.
QString dbArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--db") && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (a.startsWith(QLatin1String("--db=")))
            return a.mid(5);
    }
    return QString();
}

} // namespace

int main(int argc, char* argv[])
{
    kvr::ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    ui::installQtTranslation(app);

    // --db names an SQLite file or a PostgreSQL database
    // (postgresql://user:password@host:port/dbname); by default the file
    // kvr.mdb beside the program.
    QString where = dbArgument(QApplication::arguments());
    if (where.isEmpty())
        where = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("kvr.mdb"));
    const DbResult<DbLocation> location = parseDbLocation(where);
    if (!location) {
        MessageBox::notice(nullptr, location.error());
        return 1;
    }

    frmkelvora window(location.value());
    if (!window.databaseReady() && !window.databaseBusy())
        return 1;
    window.show();
    // A file locked by another program: the window is up, and the user
    // decides whether to wait for it.
    if (window.databaseBusy() && !window.openBusyDatabase())
        return 1;
    return QApplication::exec();
}
