#pragma once

#include "core/dbresult.h"

#include <QString>
#include <QStringList>

// Where the race database is: an SQLite file, or a PostgreSQL database that
// several stations share.
struct DbLocation {
    enum class Engine { Sqlite, Postgres };

    Engine engine = Engine::Sqlite;
    QString filePath; // SQLite

    // PostgreSQL. host is a host name, an address, or a directory holding the
    // server's Unix socket (it starts with '/'); empty: libpq's default.
    QString host;
    int port = -1; // -1: libpq's default
    QString user;
    QString password;
    QString dbname;
    // Further libpq connection parameters from the URL's query, as
    // "key=value" in the form Qt's driver takes (values quoted as libpq
    // reads them).
    QStringList options;

    static DbLocation sqliteFile(const QString& path)
    {
        DbLocation l;
        l.filePath = path;
        return l;
    }
    bool isPostgres() const { return engine == Engine::Postgres; }

    // How the program names the database in messages and the window: the
    // file path, or postgresql://user@host:port/dbname. Never the password.
    QString displayName() const;

    // The libpq options every connection to the server is made with, as Qt's
    // driver takes them: the URL's own, and where it sets none, a connect
    // timeout, TCP keepalives and a user timeout (a server that stops
    // answering is found out within seconds, not minutes) and a statement
    // timeout.
    QString connectOptions() const;
};

// Reads what --db was given: a URL postgresql://user:password@host:port/dbname
// (or postgres://...; every part may be left out; user, password, host and
// dbname percent-encoded; a query of libpq parameters such as ?sslmode=require
// or ?host=/run/postgresql), or else the path of an SQLite file. A URL that
// cannot be read is refused with a message that never holds the password.
DbResult<DbLocation> parseDbLocation(const QString& text);

// Whether text names a PostgreSQL database rather than a file.
bool isPostgresUrl(const QString& text);
// Whether text reads as an address rather than as a file name: a scheme
// followed by "//", a scheme like postgresql: or postgres: without them,
// postgresql/ without its colon, or an "@" or "://" anywhere (a file name
// holding those is taken for an address). Such text that is no PostgreSQL
// URL is refused, never made a file.
bool looksLikeAddress(const QString& text);

// The SQLite file the program uses when no database is named (no --db, no
// KELVORA_DB): kvr.mdb beside the program when it is there, or when the
// program's own folder may be written (a copy in a folder of its own);
// otherwise kvr.mdb in the user's data folder (an installed program).
QString defaultDatabasePath(const QString& programDir, bool programDirWritable, const QString& userDataDir);
// The same for this program and this user: an installed program's folder
// (under /usr) is never written, even by a user who may; the user's data
// folder is made when missing.
QString defaultDatabasePath();
