// The skipped-versions preference file: first run, every kind of bad file,
// a folder that refuses writing, and the rule that picks the preferences.
#include "FileBytes.h"
#include "Preferences.h"
#include "ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds its preferences as the update checker does: read when made, written when gone.
class CheckerLike {
public:
    // The members get their defaults before LoadPrefs runs, so a missing or unusable file leaves
    // an empty list and HonorIgnored true.
    explicit CheckerLike(const QString& folder) : PrefFile(Vezi::PreferencesFile(folder))
    {
        Vezi::LoadPrefs(PrefFile, Properties(), *this);
    }
    // The result of SavePrefs is dropped, so a failed write goes unnoticed here. The tests end an
    // inner scope to run this before they look at the file.
    ~CheckerLike() { Vezi::SavePrefs(PrefFile, Properties(), *this); }

    void IgnoreVersion(const QString& version) { Vezi::AddIgnoredVersion(IgnoreVersionsPref, version); }
    void ResetIgnored() { IgnoreVersionsPref.clear(); }
    const QStringList& Ignored() const { return IgnoreVersionsPref; }

    bool HonorIgnored = true;  // an ordinary property: never stored

    // A member function, because only the class itself may take the address of the private
    // IgnoreVersionsPref. The table is built on the first call and shared by later ones.
    static const Vezi::PropertyTable<CheckerLike>& Properties()
    {
        using Vezi::Visibility;
        // The name decides what is stored, not the visibility: the public HonorIgnored is left
        // out, the private IgnoreVersionsPref is written.
        static const Vezi::PropertyTable<CheckerLike> table{
            Vezi::Stored<CheckerLike>(QStringLiteral("HonorIgnored"), &CheckerLike::HonorIgnored, Visibility::Public),
            Vezi::Stored<CheckerLike>(QStringLiteral("IgnoreVersionsPref"), &CheckerLike::IgnoreVersionsPref,
                                      Visibility::Private),
        };
        return table;
    }

private:
    QString PrefFile;
    QStringList IgnoreVersionsPref;
};

const QByteArray kEmptyFile = "{\n    \"IgnoreVersionsPref\": [\n    ]\n}\n";

QString prefPath(const QTemporaryDir& dir)
{
    return dir.filePath("Vezi_Preferences");
}

// Hidden entries are listed too, so a temporary file left behind by a save would show up in the
// comparison.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(Preferences, FirstRunStartsEmptyAndLeavesAFile)
{
    QTemporaryDir dir;
    {
        CheckerLike checker(dir.path());
        EXPECT_TRUE(checker.Ignored().isEmpty());
        // Loading must not create the file; it appears only once the checker is gone.
        EXPECT_FALSE(QFile::exists(prefPath(dir)));
    }
    EXPECT_EQ(readFile(prefPath(dir)), kEmptyFile);
    EXPECT_EQ(entries(dir.path()), QStringList{"Vezi_Preferences"});
}

TEST(Preferences, IgnoredVersionsSurviveInOrder)
{
    QTemporaryDir dir;
    {
        CheckerLike checker(dir.path());
        checker.IgnoreVersion("1.3");
        checker.IgnoreVersion("");  // nothing
        checker.IgnoreVersion("1.2b4");
        checker.IgnoreVersion("1.3");    // once only
        checker.IgnoreVersion("1.2B4");  // the same version
        // The order is that of adding, not of the version numbers, and the first spelling wins:
        // "1.2b4" stays although "1.2B4" came later.
        EXPECT_EQ(checker.Ignored(), (QStringList{"1.3", "1.2b4"}));
        // Differs from the default, so the next checker would show it if the value had been
        // stored.
        checker.HonorIgnored = false;
    }
    EXPECT_EQ(readFile(prefPath(dir)),
              "{\n    \"IgnoreVersionsPref\": [\n        \"1.3\",\n        \"1.2b4\"\n    ]\n}\n");
    {
        CheckerLike checker(dir.path());
        EXPECT_EQ(checker.Ignored(), (QStringList{"1.3", "1.2b4"}));
        EXPECT_TRUE(checker.HonorIgnored);
        EXPECT_TRUE(Vezi::IsIgnoredVersion(checker.Ignored(), "1.2B4"));
        // The whole version must match apart from case; "1.2" is not taken for the listed "1.2b4".
        EXPECT_FALSE(Vezi::IsIgnoredVersion(checker.Ignored(), "1.2"));
        checker.ResetIgnored();
    }
    EXPECT_EQ(readFile(prefPath(dir)), kEmptyFile);
}

TEST(Preferences, FileWrittenElsewhereIsReadAsItStands)
{
    QTemporaryDir dir;
    // Numbers and booleans in the list are kept as their text; duplicates and
    // empty strings are not cleaned; members that name no preference are dropped.
    writeFile(prefPath(dir), R"({"Other": 1, "HonorIgnored": false,
                                 "IgnoreVersionsPref": ["1.2", "", 3, 1.5, true, "1.2"]})");
    {
        CheckerLike checker(dir.path());
        EXPECT_EQ(checker.Ignored(), (QStringList{"1.2", "", "3", "1.5", "true", "1.2"}));
        // The file says false, yet the member keeps its default: loading passes over names that
        // are not preferences.
        EXPECT_TRUE(checker.HonorIgnored);
    }
    // The save writes the file anew from the table instead of merging into it, so "Other" and
    // "HonorIgnored" vanish, and the number 3 comes back as the string "3".
    EXPECT_EQ(readFile(prefPath(dir)),
              "{\n    \"IgnoreVersionsPref\": [\n        \"1.2\",\n        \"\",\n        \"3\",\n        \"1.5\",\n"
              "        \"true\",\n        \"1.2\"\n    ]\n}\n");
}

TEST(Preferences, UnusableFileLeavesDefaultsAndIsReplaced)
{
    struct Case {
        const char* what;
        QByteArray content;
    };
    // Reading is all or nothing. In the case with ["1.2", null] the first element is fine, but the
    // null after it makes the whole list count as unusable, so "1.2" must not appear either.
    const Case cases[] = {
        {"empty", ""},
        {"not JSON", "IgnoreVersionsPref = 1.2"},
        {"cut short", R"({"IgnoreVersionsPref": ["1.2")"},
        {"an array, not an object", R"(["1.2"])"},
        {"a string member", R"({"IgnoreVersionsPref": "1.2"})"},
        {"an object member", R"({"IgnoreVersionsPref": {"0": "1.2"}})"},
        {"null member", R"({"IgnoreVersionsPref": null})"},
        {"an element that has no text", R"({"IgnoreVersionsPref": ["1.2", null]})"},
        {"nested arrays", R"({"IgnoreVersionsPref": [["1.2"]]})"},
        {"not UTF-8", "{\"IgnoreVersionsPref\": [\"1.\xff\"]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no file saved by an earlier one can be read.
        QTemporaryDir dir;
        writeFile(prefPath(dir), c.content);
        {
            CheckerLike checker(dir.path());
            EXPECT_TRUE(checker.Ignored().isEmpty());
            checker.IgnoreVersion("2.0");
        }
        // Only the version added in this run is there; nothing is salvaged from the bad content.
        EXPECT_EQ(readFile(prefPath(dir)), "{\n    \"IgnoreVersionsPref\": [\n        \"2.0\"\n    ]\n}\n");
    }
}

TEST(Preferences, FileThatCannotBeReadOrReplaced)
{
    // A folder where the file should be: neither read nor replaced, and no crash.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Vezi_Preferences"));
    {
        CheckerLike checker(dir.path());
        EXPECT_TRUE(checker.Ignored().isEmpty());
        checker.IgnoreVersion("2.0");
    }
    EXPECT_TRUE(QFileInfo(prefPath(dir)).isDir());
}

TEST(Preferences, UnwritableFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    // Written on one line, unlike the indented layout a save produces, so even a rewrite with the
    // same values would change the bytes.
    const QByteArray old = R"({"IgnoreVersionsPref": ["1.1"]})";
    writeFile(prefPath(dir), old);
    // Made after the old file is written, and destroyed before dir, so the folder still exists
    // when this object ends.
    ReadOnlyFolder readOnly(dir.path());
    {
        // Permission bits do not stop a privileged process such as root, so the test tries to
        // create a file and skips itself if that works.
        QFile probe(dir.filePath("probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "this process may write into read-only folders";
        }
    }
    {
        CheckerLike checker(dir.path());
        EXPECT_EQ(checker.Ignored(), QStringList{"1.1"});  // reading still works
        checker.IgnoreVersion("2.0");
    }  // the save fails quietly
    EXPECT_EQ(readFile(prefPath(dir)), old);
    EXPECT_EQ(entries(dir.path()), QStringList{"Vezi_Preferences"});
}

TEST(Preferences, MissingFolderSavesNothing)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath("not/there");
    {
        CheckerLike checker(gone);
    }
    // Saving does not create the folders that lead to the file.
    EXPECT_FALSE(QFile::exists(gone));
    {
        // Braces are needed: with parentheses, this line would declare a function and construct
        // nothing.
        CheckerLike checker{QString()};
    }  // no folder at all
}

namespace {

// Several preferences of other types, and names that only look like one.
struct ManyPrefs {
    QStringList ListPref;
    bool FlagPref = true;
    int CountPref = 7;
    QString NamePref = "default";
    // These three miss the ending "Pref": one has an extra letter, the other two differ in case.
    QString Prefs = "not a preference";
    QString pref = "nor this";
    QString PREF = "nor this";

    static const Vezi::PropertyTable<ManyPrefs>& Properties()
    {
        using Vezi::Stored;
        using Vezi::Visibility;
        static const Vezi::PropertyTable<ManyPrefs> table{
            Stored<ManyPrefs>(QStringLiteral("ListPref"), &ManyPrefs::ListPref, Visibility::Private),
            Stored<ManyPrefs>(QStringLiteral("FlagPref"), &ManyPrefs::FlagPref, Visibility::Public),
            Stored<ManyPrefs>(QStringLiteral("CountPref"), &ManyPrefs::CountPref, Visibility::Public),
            Stored<ManyPrefs>(QStringLiteral("NamePref"), &ManyPrefs::NamePref, Visibility::Private),
            Stored<ManyPrefs>(QStringLiteral("Prefs"), &ManyPrefs::Prefs, Visibility::Public),
            Stored<ManyPrefs>(QStringLiteral("pref"), &ManyPrefs::pref, Visibility::Public),
            Stored<ManyPrefs>(QStringLiteral("PREF"), &ManyPrefs::PREF, Visibility::Public),
        };
        return table;
    }
};

}  // namespace

TEST(Preferences, EveryPropertyEndingInPrefIsStored)
{
    QTemporaryDir dir;
    ManyPrefs written;
    // Each value differs from its default, so a member that was not read back is noticed.
    written.ListPref = {"a"};
    written.FlagPref = false;
    written.CountPref = -3;
    written.NamePref = "n\u00e4me";
    written.Prefs = written.pref = written.PREF = "changed";
    ASSERT_TRUE(Vezi::SavePrefs(prefPath(dir), ManyPrefs::Properties(), written));
    // Members come out sorted by name, not in table order, and the non-ASCII letter is written as
    // its two UTF-8 bytes, not as an escape.
    EXPECT_EQ(readFile(prefPath(dir)),
              QByteArray("{\n    \"CountPref\": -3,\n    \"FlagPref\": false,\n    \"ListPref\": [\n        \"a\"\n"
                         "    ],\n    \"NamePref\": \"n\xC3\xA4me\"\n}\n"));

    ManyPrefs read;
    Vezi::LoadPrefs(prefPath(dir), ManyPrefs::Properties(), read);
    EXPECT_EQ(read.ListPref, QStringList{"a"});
    EXPECT_FALSE(read.FlagPref);
    EXPECT_EQ(read.CountPref, -3);
    EXPECT_EQ(read.NamePref, QString::fromUtf8("n\u00e4me"));
    EXPECT_EQ(read.Prefs, "not a preference");

    // One member of the wrong type: every preference keeps its default.
    for (const char* bad : {R"({"ListPref": ["b"], "CountPref": "3"})", R"({"ListPref": ["b"], "CountPref": 2.5})",
                            R"({"ListPref": ["b"], "FlagPref": 1})", R"({"ListPref": ["b"], "NamePref": 1})"}) {
        writeFile(prefPath(dir), bad);
        ManyPrefs fresh;
        Vezi::LoadPrefs(prefPath(dir), ManyPrefs::Properties(), fresh);
        // ["b"] is valid in each of these files and is still discarded. Scalars are not converted:
        // "3" is no integer, 2.5 is not rounded and 1 is not true.
        EXPECT_TRUE(fresh.ListPref.isEmpty()) << bad;
        EXPECT_TRUE(fresh.FlagPref) << bad;
        EXPECT_EQ(fresh.CountPref, 7) << bad;
        EXPECT_EQ(fresh.NamePref, "default") << bad;
    }
}

TEST(Preferences, FolderInTheApplicationDataFolder)
{
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Both paths must be asked for while the variable points to the temporary folder; it is set
    // back before the first ASSERT, which could leave the test early.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = Vezi::PreferencesFolder("Varnolt");
    qputenv("XDG_DATA_HOME", saved);

    ASSERT_TRUE(appData.startsWith(home.path())) << appData.toStdString();
    EXPECT_EQ(folder, appData + "/Varnolt");
    // PreferencesFolder has created the folder, as the temporary home started out empty.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Vezi::PreferencesFile(folder), appData + "/Varnolt/Vezi_Preferences");
}
