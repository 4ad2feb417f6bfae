#include "data/dblocation.h"
#include "data/pgsnapshot.h"
#include "testutil.h"

class TestDbLocation : public QObject {
    Q_OBJECT

private slots:
    // The database used when none is named: beside the program when it is
    // there or may be made there; else in the user's data folder.
    void defaultDatabaseWhereItBelongs_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("beside");
        QTest::newRow("portable folder") << false << true << true;
        QTest::newRow("installed, first start") << false << false << false;
        QTest::newRow("a file beside the program is used first") << true << false << true;
    }
    void defaultDatabaseWhereItBelongs()
    {
        QFETCH(bool, fileThere);
        QFETCH(bool, writable);
        QFETCH(bool, beside);
        QTemporaryDir program;
        if (fileThere) {
            QFile f(program.filePath(QStringLiteral("kvr.mdb")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString user = QStringLiteral("/home/x/.local/share/kelvora");
        QCOMPARE(defaultDatabasePath(program.path(), writable, user),
                 beside ? program.filePath(QStringLiteral("kvr.mdb")) : user + QStringLiteral("/kvr.mdb"));
    }

    void urlsAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("dbname");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("display");

        QTest::newRow("file") << "/home/a/kvr.mdb" << false << "" << -1 << "" << "" << "" << QStringList()
                              << "/home/a/kvr.mdb";
        QTest::newRow("file named like a scheme") << "postgresql.mdb" << false << "" << -1 << "" << "" << ""
                                                  << QStringList() << "postgresql.mdb";
        QTest::newRow("file with a colon") << "utrke:2024.mdb" << false << "" << -1 << "" << "" << ""
                                           << QStringList() << "utrke:2024.mdb";
        QTest::newRow("drive letter") << "C:/utrke/kvr.mdb" << false << "" << -1 << "" << "" << ""
                                      << QStringList() << "C:/utrke/kvr.mdb";
        QTest::newRow("full") << "postgresql://ana:tajna@db.local:5433/utrke" << true << "db.local" << 5433 << "ana"
                              << "tajna" << "utrke" << QStringList() << "postgresql://ana@db.local:5433/utrke";
        QTest::newRow("short scheme, upper case") << "POSTGRES://ana@db/utrke" << true << "db" << -1 << "ana" << ""
                                                  << "utrke" << QStringList() << "postgresql://ana@db/utrke";
        QTest::newRow("nothing given") << "postgresql://" << true << "" << -1 << "" << "" << "" << QStringList()
                                       << "postgresql:///";
        QTest::newRow("encoded socket dir") << "postgresql://ana:Qw9@%2Ftmp%2Fx/utrke" << true << "/tmp/x" << -1
                                            << "ana" << "Qw9" << "utrke" << QStringList()
                                            << "postgresql://ana@%2Ftmp%2Fx/utrke";
        QTest::newRow("host in query") << "postgresql:///utrke?host=/run/postgresql&port=6000" << true
                                       << "/run/postgresql" << 6000 << "" << "" << "utrke" << QStringList()
                                       << "postgresql://%2Frun%2Fpostgresql:6000/utrke";
        QTest::newRow("password with @ : / and %")
            << "postgresql://ana:p%40s:s%2Fw%25@h/d" << true << "h" << -1 << "ana" << "p@s:s/w%" << "d"
            << QStringList() << "postgresql://ana@h/d";
        QTest::newRow("unencoded @ in password") << "postgresql://ana:a@b@h/d" << true << "h" << -1 << "ana"
                                                 << "a@b" << "d" << QStringList() << "postgresql://ana@h/d";
        QTest::newRow("options passed, password in query")
            << "postgresql://ana@h/d?sslmode=require&password=tajna&application_name=Stanica%202" << true << "h"
            << -1 << "ana" << "tajna" << "d"
            << QStringList{"sslmode=require", "application_name='Stanica 2'"} << "postgresql://ana@h/d";
        QTest::newRow("ipv6") << "postgresql://[::1]:5432/d" << true << "::1" << 5432 << "" << "" << "d"
                              << QStringList() << "postgresql://[::1]:5432/d";
        QTest::newRow("croatian names") << "postgresql://%C5%BEiri@h/utrka%C4%8D" << true << "h" << -1
                                        << QString::fromUtf8("žiri") << "" << QString::fromUtf8("utrkač")
                                        << QStringList() << "postgresql://%C5%BEiri@h/utrka%C4%8D";
    }

    void urlsAreRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, postgres);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, dbname);
        QFETCH(QStringList, options);
        QFETCH(QString, display);
        const auto parsed = parseDbLocation(text);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
        const DbLocation& l = parsed.value();
        QCOMPARE(l.isPostgres(), postgres);
        if (!postgres) {
            QCOMPARE(l.filePath, text);
        } else {
            QCOMPARE(l.host, host);
            QCOMPARE(l.port, port);
            QCOMPARE(l.user, user);
            QCOMPARE(l.password, password);
            QCOMPARE(l.dbname, dbname);
            QCOMPARE(l.options, options);
        }
        QCOMPARE(l.displayName(), display);
        if (!password.isEmpty())
            QVERIFY(!l.displayName().contains(password));
    }

    void badUrlsAreRefusedWithoutThePassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("port letters") << "postgresql://ana:Lozinka1@h:54x/d";
        QTest::newRow("port too big") << "postgresql://ana:Lozinka1@h:70000/d";
        QTest::newRow("port in query") << "postgresql://ana:Lozinka1@h/d?port=-1";
        QTest::newRow("broken escape") << "postgresql://ana:Lozinka1@h/d%2";
        QTest::newRow("broken escape in password") << "postgresql://ana:Lozinka1%zz@h/d";
        QTest::newRow("two hosts") << "postgresql://ana:Lozinka1@h1,h2/d";
        QTest::newRow("option with ;") << "postgresql://ana:Lozinka1@h/d?options=a%3Bb";
        QTest::newRow("option without =") << "postgresql://ana:Lozinka1@h/d?sslmode";
        QTest::newRow("odd option name") << "postgresql://ana:Lozinka1@h/d?ssl%20mode=x";
        QTest::newRow("unclosed bracket") << "postgresql://ana:Lozinka1@[::1/d";
        QTest::newRow("unencoded / in password") << "postgresql://ana:Lozinka1/x@h/d";
        QTest::newRow("unencoded ? in password") << "postgresql://ana:Lozinka1?x@h/d";
        QTest::newRow("unencoded # in password") << "postgresql://ana:Lozinka1#x@h:5432/d";
        QTest::newRow("password with a slash as port") << "postgresql://ana:Lozinka1/1@h/d";
        // Mistyped addresses: never taken as the name of a new file.
        QTest::newRow("no // after the scheme") << "postgresql:ana:Lozinka1@h";
        QTest::newRow("short scheme without //") << "Postgres:ana:Lozinka1@h/d";
        QTest::newRow("scheme missing a letter") << "postgresq://ana:Lozinka1@h/d";
        QTest::newRow("another scheme") << "pgsql://ana:Lozinka1@h/d";
        QTest::newRow("no scheme, user and password") << "kelvora:Lozinka1@127.0.0.1";
        QTest::newRow("user:pw@host:port/db") << "ana:Lozinka1@h:5432/d";
        QTest::newRow("no colon after the scheme") << "postgresql//ana:Lozinka1@h/d";
        QTest::newRow("three slashes, no colon") << "postgresql///Lozinka1";
        QTest::newRow("a blank before the address") << " postgresql://ana:Lozinka1@h/d";
    }

    void badUrlsAreRefusedWithoutThePassword()
    {
        QFETCH(QString, text);
        const auto parsed = parseDbLocation(text);
        QVERIFY(!parsed.ok());
        QVERIFY(!parsed.error().isEmpty());
        QVERIFY(!parsed.error().contains(QStringLiteral("Lozinka1")));
    }

    // Own transactions between two looks are no change; another's that
    // ended is one, also when it was running at the first look.
    void snapshotsTellOthersWrites_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<qint64>>("own");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing happened") << "100:100:" << "100:100:" << QList<qint64>{} << false;
        QTest::newRow("own write") << "100:100:" << "101:101:" << QList<qint64>{100} << false;
        QTest::newRow("two own writes") << "100:100:" << "102:102:" << QList<qint64>{100, 101} << false;
        QTest::newRow("another's write") << "100:100:" << "101:101:" << QList<qint64>{} << true;
        QTest::newRow("own and another's") << "100:100:" << "102:102:" << QList<qint64>{101} << true;
        QTest::newRow("another's still running") << "100:100:" << "100:101:100" << QList<qint64>{} << false;
        QTest::newRow("running one ends later") << "100:101:100" << "101:101:" << QList<qint64>{} << true;
        QTest::newRow("older running one ends") << "90:101:90" << "101:101:" << QList<qint64>{100} << true;
        QTest::newRow("many since") << "100:100:" << "5000:5000:" << QList<qint64>{} << true;
    }

    void snapshotsTellOthersWrites()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<qint64>, own);
        QFETCH(bool, changed);
        const auto b = pgsnapshot::parse(before);
        const auto a = pgsnapshot::parse(after);
        QVERIFY(b && a);
        QCOMPARE(pgsnapshot::othersEnded(*b, *a, own), changed);
    }

    void badSnapshotsAreNotRead()
    {
        QVERIFY(!pgsnapshot::parse(QStringLiteral("")));
        QVERIFY(!pgsnapshot::parse(QStringLiteral("1:2")));
        QVERIFY(!pgsnapshot::parse(QStringLiteral("5:2:")));
        QVERIFY(!pgsnapshot::parse(QStringLiteral("1:2:x")));
    }
};

KVR_TEST_MAIN(TestDbLocation)
#include "test_dblocation.moc"
