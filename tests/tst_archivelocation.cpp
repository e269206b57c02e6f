// Where the archive lives: file paths and server addresses as a technician
// writes them into orvelin.ini or ORVELIN_ARCHIVE, which of the two wins, and
// addresses that are refused before anything is sent to a server.
#include "report/MetaTypes.h"
#include "database/ArchiveLocation.h"
#include "database/DataBaseInteractor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestArchiveLocation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerMetaTypes(); }
    void parse_readsFilesAndServerAddresses_data();
    void parse_readsFilesAndServerAddresses();
    void parse_refusesPasswordsAndSmuggledOptions_data();
    void parse_refusesPasswordsAndSmuggledOptions();
    void configured_environmentBeatsIniFile_whichBeatsTheDefault();
    void refusedAddress_failsTheOpeningWithItsReason_withoutContactingAnyone();
    void fileArchiveThatCouldNotBeOpened_isOpenedByTheNextAction();
};

void TestArchiveLocation::parse_readsFilesAndServerAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("described"); // file | host | port | user | database | options

    QTest::newRow("default file") << "" << "/opt/orvelin/Record.sqlite";
    QTest::newRow("relative file beside the executable") << "archive/lab.sqlite" << "/opt/orvelin/archive/lab.sqlite";
    QTest::newRow("absolute file") << "/srv/Record.sqlite" << "/srv/Record.sqlite";
    QTest::newRow("full address") << "postgresql://lab@db.example:5433/orvelin" << "|db.example|5433|lab|orvelin|";
    QTest::newRow("short scheme, no port") << "postgres://lab@db/orvelin" << "|db|-1|lab|orvelin|";
    QTest::newRow("scheme in capitals") << "POSTGRESQL://Lab@Host/Archive" << "|Host|-1|Lab|Archive|";
    QTest::newRow("socket folder encoded") << "postgresql://lab@%2Fvar%2Frun%2Fpostgresql:5432/orvelin"
                                           << "|/var/run/postgresql|5432|lab|orvelin|";
    QTest::newRow("socket folder as parameter") << "postgresql:///orvelin?host=/tmp/pg&sslmode=require"
                                                << "|/tmp/pg|-1||orvelin|sslmode=require";
    QTest::newRow("v6 address") << "postgresql://lab@[::1]:5433/db" << "|::1|5433|lab|db|";
    QTest::newRow("nothing but a host") << "postgresql://db" << "|db|-1|||";
    QTest::newRow("names with escapes") << "postgresql://%D0%BB%D0%B0%D0%B1@db/%D0%B0%D1%80%D1%85%D0%B8%D0%B2"
                                        << "|db|-1|лаб|архив|";
    QTest::newRow("parameters override") << "postgresql://a@b:1/c?user=u&port=7&dbname=d&connect_timeout=3"
                                         << "|b|7|u|d|connect_timeout=3";
}

void TestArchiveLocation::parse_readsFilesAndServerAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, described);
    const ArchiveLocation location = ArchiveLocation::parse(text, QStringLiteral("/opt/orvelin"));
    QCOMPARE(location.error, QString());
    if (!described.startsWith(QLatin1Char('|'))) {
        QVERIFY(!location.isServer());
        QCOMPARE(location.filePath, described);
        return;
    }
    QVERIFY(location.isServer());
    QCOMPARE(QStringList({QString(), location.host, QString::number(location.port), location.user, location.database,
                          location.options.join(QLatin1Char(' '))})
                 .join(QLatin1Char('|')),
             described);
}

void TestArchiveLocation::parse_refusesPasswordsAndSmuggledOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString password =
        QStringLiteral("Пароль в адресе архива не используется: укажите его в PGPASSWORD или ~/.pgpass");
    QTest::newRow("password in the user part") << "postgresql://lab:secret@db/orvelin" << password;
    QTest::newRow("empty password is still one") << "postgresql://lab:@db/orvelin" << password;
    QTest::newRow("password parameter") << "postgresql://lab@db/orvelin?password=secret" << password;
    QTest::newRow("port out of range") << "postgresql://db:70000/x" << "Неверный порт в адресе архива: 70000";
    QTest::newRow("port not a number") << "postgresql://db:pg/x" << "Неверный порт в адресе архива: pg";
    QTest::newRow("option with a blank") << "postgresql://db/x?application_name=a%20b"
                                         << "Недопустимый параметр в адресе архива: application_name=a%20b";
    QTest::newRow("option smuggling another") << "postgresql://db/x?sslmode=disable%3Bhost=evil"
                                              << "Недопустимый параметр в адресе архива: sslmode=disable%3Bhost=evil";
    QTest::newRow("option with a quote") << "postgresql://db/x?options='-c'"
                                         << "Недопустимый параметр в адресе архива: options='-c'";
}

void TestArchiveLocation::parse_refusesPasswordsAndSmuggledOptions()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const ArchiveLocation location = ArchiveLocation::parse(text, QStringLiteral("/opt/orvelin"));
    QVERIFY(location.isServer());
    QCOMPARE(location.error, error);
}

void TestArchiveLocation::configured_environmentBeatsIniFile_whichBeatsTheDefault()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("orvelin.ini"));
    QCOMPARE(ArchiveLocation::configuredText(ini, QString()), QString());

    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("; the lab's shared archive\n[archive]\nurl = postgresql://лаб@db:5433/orvelin?target_session_attrs=any,x\n");
    file.close();
    QCOMPARE(ArchiveLocation::configuredText(ini, QString()),
             QStringLiteral("postgresql://лаб@db:5433/orvelin?target_session_attrs=any,x"));
    QCOMPARE(ArchiveLocation::configuredText(ini, QStringLiteral("  /tmp/mine.sqlite ")), QStringLiteral("/tmp/mine.sqlite"));
    QCOMPARE(ArchiveLocation::configuredText(ini, QStringLiteral("   ")),
             QStringLiteral("postgresql://лаб@db:5433/orvelin?target_session_attrs=any,x"));
}

void TestArchiveLocation::refusedAddress_failsTheOpeningWithItsReason_withoutContactingAnyone()
{
    DataBaseInteractor interactor(QStringLiteral("postgresql://lab:secret@127.0.0.1:1/orvelin"));
    QSignalSpy errors(&interactor, &DataBaseInteractor::errorOccurred);
    QSignalSpy loaded(&interactor, &DataBaseInteractor::filtersDBLoaded);
    interactor.open();
    interactor.loadFiltersDB();
    QCOMPARE(errors.count(), 2);
    QCOMPARE(errors.at(1).at(0).toString(),
             QStringLiteral("Ошибка открытия базы данных\n"
                            "Пароль в адресе архива не используется: укажите его в PGPASSWORD или ~/.pgpass"));
    QCOMPARE(loaded.count(), 0);
}

void TestArchiveLocation::fileArchiveThatCouldNotBeOpened_isOpenedByTheNextAction()
{
    QTemporaryDir dir;
    DataBaseInteractor interactor(dir.filePath(QStringLiteral("share/Record.sqlite")));
    QSignalSpy errors(&interactor, &DataBaseInteractor::errorOccurred);
    QSignalSpy loaded(&interactor, &DataBaseInteractor::filtersDBLoaded);
    interactor.open();
    interactor.loadFiltersDB();
    QCOMPARE(errors.count(), 2);
    QCOMPARE(errors.at(1).at(0).toString(), QStringLiteral("Ошибка открытия базы данных"));

    // The folder appears (a network share mounted late): no restart needed.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("share")));
    interactor.loadFiltersDB();
    QCOMPARE(errors.count(), 2);
    QCOMPARE(loaded.count(), 1);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("share/Record.sqlite"))));
}

QTEST_GUILESS_MAIN(TestArchiveLocation)
#include "tst_archivelocation.moc"
