// Reading database URLs, and the character lengths drivers report: no server needed.
#include <qmr41726/rtl/Exception.h>
#include <qmr41726/sql/SqlColumnPlan.h>
#include <qmr41726/sql/SqlLoader.h>

#include <gtest/gtest.h>

using namespace qmr;

TEST(DatabaseUrl, eachFormNamesDriverServerAndDatabase) {
    struct Case {
        const char* url;
        const char* driver;
        std::vector<SqlServer> servers;
        const char* database;
        const char* user;
        const char* extra; // target_session_attrs, or the socket
    };
    const Case cases[] = {
        {"postgresql://ana@db.local:5433/loja", "QPSQL", {{"db.local", 5433}}, "loja", "ana", ""},
        {"postgresql:///loja?host=/run/postgresql", "QPSQL", {{"/run/postgresql", -1}}, "loja", "", ""},
        {"postgres://%C3%A9ric@/caf%C3%A9", "QPSQL", {}, "caf\xC3\xA9", "\xC3\xA9ric", ""},
        // libpq's multi-host form: tried in order, a port each or one for all.
        {"postgresql://pdv@db1:5433,db2,[::1]:6000/loja?target_session_attrs=read-write",
         "QPSQL",
         {{"db1", 5433}, {"db2", -1}, {"::1", 6000}},
         "loja",
         "pdv",
         "read-write"},
        {"postgresql:///loja?host=/run/a,/run/b&port=5444",
         "QPSQL",
         {{"/run/a", 5444}, {"/run/b", 5444}},
         "loja",
         "",
         ""},
        {"postgresql://%2Frun%2Fa:5432,%2Frun%2Fb:5433/loja",
         "QPSQL",
         {{"/run/a", 5432}, {"/run/b", 5433}},
         "loja",
         "",
         ""},
        {"mysql://pdv@10.0.0.2/estoque", "QMYSQL", {{"10.0.0.2", -1}}, "estoque", "pdv", ""},
        {"mysql://pdv@/estoque?socket=/run/mysqld/mysqld.sock",
         "QMYSQL",
         {},
         "estoque",
         "pdv",
         "/run/mysqld/mysqld.sock"},
        {"odbc:Loja DSN", "QODBC", {}, "Loja DSN", "", ""},
    };
    for (const Case& c : cases) {
        const SqlConnection connection = parseDatabaseUrl(c.url);
        EXPECT_EQ(connection.driver, c.driver) << c.url;
        EXPECT_EQ(connection.servers, c.servers) << c.url;
        EXPECT_EQ(connection.databaseName, c.database) << c.url;
        EXPECT_EQ(connection.user, c.user) << c.url;
        EXPECT_EQ(connection.targetSessionAttrs + connection.socket, c.extra) << c.url;
        EXPECT_EQ(connection.source, c.url);
    }
    EXPECT_EQ(parseDatabaseUrl("postgresql:///a?connect_timeout=3").connectTimeoutSeconds, 3);
}

// Whatever the form a password is written in, the URL quoted in messages hides it and keeps the
// rest to say which source it was.
TEST(DatabaseUrl, quotedUrlsHideThePasswordInEveryForm) {
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://ana:S3cr%40t@db:5433/loja", "postgresql://ana:***@db:5433/loja"},
        {"postgres://ana:p/a?ss#w@db/loja", "postgres://ana:***@db/loja"},
        {"postgresql://ana@db/loja?sslmode=require&PassWord=S3cret&x=1",
         "postgresql://ana@db/loja?sslmode=require&PassWord=***&x=1"},
        {"postgresql://ana@db/loja?password=a b c", "postgresql://ana@db/loja?password=***"},
        {"mysql://pdv:S3cret@10.0.0.2/estoque", "mysql://pdv:***@10.0.0.2/estoque"},
        {"odbc:DRIVER=PostgreSQL;UID=pdv;PWD=S3 cret;SERVER=db",
         "odbc:DRIVER=PostgreSQL;UID=pdv;PWD=***;SERVER=db"},
        {"odbc:DSN=loja;pwd={a;b}}c};", "odbc:DSN=loja;pwd=***;"},
        {"host=db password='s3 \\' cret' dbname=loja", "host=db password=*** dbname=loja"},
        {"postgresql://pdv:pdv@pdv/pdv", "postgresql://pdv:***@pdv/pdv"},
        // No password: nothing is hidden.
        {"postgresql://pdv@db:5432/loja?host=/run/pg", "postgresql://pdv@db:5432/loja?host=/run/pg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlWithoutPassword(c.url), c.shown) << c.url;
}

TEST(DatabaseUrl, malformedUrlsAreRefusedSayingWhy) {
    struct Case {
        const char* url;
        const char* fragment;
    };
    const Case cases[] = {
        {"postgresql://ana:secret@db/loja",
         "\"postgresql://ana:***@db/loja\": holds a password; give it in a file"},
        {"postgresql://db/", "names no database"},
        {"postgresql://db/a/b", "names no database"},
        {"postgresql:///a?sslcompression=1", "unknown parameter \"sslcompression\""},
        {"postgresql:///a?sslmode=verify", "sslmode \"verify\" is none of disable"},
        {"postgresql:///a?sslrootcert=/etc/my%20ca.crt", "sslrootcert must name a file, without blanks"},
        {"postgresql:///a?connect_timeout=0", "connect_timeout must be a whole number of seconds"},
        {"mysql:///estoque", "names no host"},
        {"odbc:", "names no ODBC data source"},
        {"oracle://db/x", "is none of postgresql://..., mysql://..., odbc:DSN"},
        {"postgresql://db:99999/x", "database URL \"postgresql://db:99999/x\": the port '99999' is no port"},
        {"postgresql://a:1,b:2,c:3/x?port=1,2", "names 3 hosts and 2 ports"},
        {"postgresql://a,b/x?target_session_attrs=master", "target_session_attrs \"master\" is none of any"},
        {"postgresql:///x?password=pw", "holds a password"},
        {"odbc:DSN=loja;PWD=pw", "\"odbc:DSN=loja;PWD=***\": holds a password"},
        {"postgresql://a:b:c/x", "is no port number"},
        {"postgresql://db/x?dbname=y&user",
         "missing key/value separator \"=\" in URI query parameter: \"user\""},
        {"mysql://db/x?port=3306", "unknown parameter \"port\" (socket is read)"},
        {"mysql://db.loja/x?socket=/run/m.sock", "names the host \"db.loja\" and a socket"},
        {"mysql://db/x?socket=a;b", "without a semicolon"},
    };
    for (const Case& c : cases) {
        try {
            parseDatabaseUrl(c.url);
            ADD_FAILURE() << "accepted " << c.url;
        } catch (const EDatabaseError& error) {
            EXPECT_NE(error.Message().find(c.fragment), std::string::npos) << c.url << "\n"
                                                                           << error.Message();
        }
    }
}

TEST(DatabaseUrl, declaredLengthsCountCharactersWhateverTheDriverCounts) {
    struct Case {
        const char* driver;
        int nativeType;
        int length;
        int characters;
    };
    const Case cases[] = {
        {"QPSQL", 1043, 30, 30},    // varchar(30)
        {"QPSQL", 1042, 4, 4},      // char(4)
        {"QPSQL", 2950, 16, 0},     // uuid: 16 bytes of storage, 36 characters of text
        {"QPSQL", 25, -1, 0},       // text
        {"QMYSQL", 253, 120, 30},   // varchar(30) in utf8mb4 bytes
        {"QMYSQL", 252, 262140, 0}, // TEXT
        {"QODBC", -9, 40, 40},      // nvarchar(40)
        {"QSQLITE", 10, 40, 0},     // lengths of drivers not known here are not trusted
    };
    for (const Case& c : cases)
        EXPECT_EQ(declaredCharacters(c.driver, c.nativeType, c.length), c.characters)
            << c.driver << " " << c.nativeType;
}
