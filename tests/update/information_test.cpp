// Update entries and their downloads: reading JSON, the validity reasons,
// the archive's file name, writing JSON back, and the entry's picture.
#include "Information.h"
#include "HTTPSSocket.h"
#include "LocalHttpServer.h"
#include "ScopedOverride.h"
#include "VeziException.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using Vezi::BinaryInformation;
using Vezi::UpdateInformation;

namespace {

// A literal that does not parse is reported with its text but does not stop the test: the document
// is then empty, and so is the object returned. Valid JSON whose top level is an array also comes
// back as an empty object, with nothing reported.
QJsonObject object(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// What the constructor throws passes straight through to the caller, which is what lets the tests
// of wrong types wrap this call in EXPECT_THROW.
UpdateInformation entry(const char* json)
{
    return UpdateInformation(object(json));
}

// The text a reviewer compares: compact, keys sorted (as QJsonObject keeps them).
std::string text(const QJsonObject& json)
{
    // The compact form puts no space between tokens, so the expected literals have to match it
    // byte for byte.
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

const char* const kBinary =
    R"({"URL": "https://example.com/dl/Tool.zip", "Hash": "0123abcd", "ExecutableName": "tool"})";

}  // namespace

// UseTransparency is the one flag that starts as true. An empty version is not treated as
// malformed either: it has the value 0 and stage 3, where a broken one such as "1.2.3b" throws.
TEST(UpdateInformation, AnEmptyObjectGivesTheDefaults)
{
    const UpdateInformation e = entry("{}");
    EXPECT_EQ(e.AppName, "");
    EXPECT_EQ(e.Version, "");
    EXPECT_EQ(e.ImageURL, "");
    EXPECT_EQ(e.MinimumRequiredVersion, "");
    EXPECT_EQ(e.ReleaseNotes, "");
    EXPECT_FALSE(e.RequiresPayment);
    EXPECT_TRUE(e.UseTransparency);
    EXPECT_EQ(e.MacBinary, nullptr);
    EXPECT_EQ(e.WindowsBinary, nullptr);
    EXPECT_EQ(e.LinuxBinary, nullptr);
    EXPECT_EQ(e.PlatformBinary(), nullptr);
    EXPECT_DOUBLE_EQ(e.VersionAsDouble(), 0);
    EXPECT_EQ(e.StageCode(), 3);
}

// The keys from "appname" on differ in case, name read-only properties or are unknown. They must
// neither throw nor leave a trace, so the checks look at the values that they would have changed.
TEST(UpdateInformation, KeysMatchExactlyAndOnlyWritableProperties)
{
    const UpdateInformation e = entry(R"({
        "AppName": "Varnolt", "Version": "1.2b3", "MinimumRequiredVersion": "1.0",
        "ReleaseNotes": "<p>New</p>", "ImageURL": "https://example.com/i.png",
        "UseTransparency": false, "RequiresPayment": true,
        "appname": "lower case", "VERSION": "9", "StageCode": 0, "VersionAsDouble": 5,
        "PlatformBinary": {"URL": "u", "Hash": "h"}, "IsValid": false, "FileName": "x",
        "Image": "picture", "Unknown": [1, 2]})");
    EXPECT_EQ(e.AppName, "Varnolt");
    EXPECT_EQ(e.Version, "1.2b3");
    EXPECT_EQ(e.MinimumRequiredVersion, "1.0");
    EXPECT_EQ(e.ReleaseNotes, "<p>New</p>");
    EXPECT_EQ(e.ImageURL, "https://example.com/i.png");
    EXPECT_FALSE(e.UseTransparency);
    EXPECT_TRUE(e.RequiresPayment);
    // The 2 comes from the "b" in "1.2b3"; the 0 given under "StageCode" is ignored.
    EXPECT_EQ(e.StageCode(), 2);
    // In "1.2b3" the 1 counts as 1000000, the 2 as 2000 and the absent third part as 0. After the
    // point comes the stage, 2, and then the 3 in the fourth decimal, which gives 1002000.2003.
    EXPECT_DOUBLE_EQ(e.VersionAsDouble(), 1002000.2003);
    // The "PlatformBinary" key held a well-formed object, yet only the three binaries' own keys
    // create one.
    EXPECT_EQ(e.PlatformBinary(), nullptr);
}

TEST(UpdateInformation, BinariesAndThePlatformsOwn)
{
    const UpdateInformation e = entry(R"({"MacBinary": {"URL": "m", "Hash": "1"},
                                          "LinuxBinary": {"URL": "l", "Hash": "2", "ExecutableName": "x"}})");
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(e.MacBinary, nullptr);
    EXPECT_EQ(e.MacBinary->URL, "m");
    EXPECT_EQ(e.WindowsBinary, nullptr);
    ASSERT_NE(e.LinuxBinary, nullptr);
    // This compares pointers, not contents: the platform's binary is the very object held in
    // LinuxBinary, so the expectation holds on Linux only.
    EXPECT_EQ(e.PlatformBinary(), e.LinuxBinary);
    EXPECT_EQ(e.LinuxBinary->Hash, "2");
    EXPECT_EQ(e.LinuxBinary->ExecutableName, "x");
}

// A missing key keeps its default, but a key that is present with null throws, for a text as well
// as for a binary. Numbers and strings are not converted to flags, so neither 0 nor "yes" will do.
TEST(UpdateInformation, ValueOfTheWrongTypeThrows)
{
    // The last two cases put the wrong type inside a binary's object, so they also show that an
    // error there comes out through the constructor of the entry.
    const char* const cases[] = {
        R"({"AppName": 3})",
        R"({"Version": 1.2})",
        R"({"Version": null})",
        R"({"RequiresPayment": "yes"})",
        R"({"UseTransparency": 0})",
        R"({"MacBinary": "https://example.com/a.zip"})",
        R"({"WindowsBinary": null})",
        R"({"LinuxBinary": 7})",
        R"({"LinuxBinary": [{"URL": "u"}]})",
        R"({"MacBinary": {"Hash": false}})",
        R"({"LinuxBinary": {"IsExecutableNameRequired": "no"}})",
    };
    for (const char* json : cases)
        EXPECT_THROW(entry(json), std::runtime_error) << json;

    // An element of the packet's array that is not an object at all.
    for (const QJsonValue& element : {QJsonValue("entry"), QJsonValue(3), QJsonValue(QJsonArray{}), QJsonValue()})
        EXPECT_THROW(UpdateInformation{element}, std::runtime_error);
    // The first argument is the flag for a required executable name; the value comes second and
    // has to be an object, as it does for an entry.
    EXPECT_THROW(BinaryInformation(true, QJsonValue("x")), std::runtime_error);

    // Objects and arrays are passed over, not converted: only the binaries' keys build objects.
    const UpdateInformation nested = entry(R"({"AppName": {"x": 1}, "MacBinary": {"URL": ["u"], "Hash": {}}})");
    EXPECT_EQ(nested.AppName, "");
    // The binary is still created although neither of its values could be used; both stay at their
    // empty defaults.
    ASSERT_NE(nested.MacBinary, nullptr);
    EXPECT_EQ(nested.MacBinary->URL, "");
    EXPECT_EQ(nested.MacBinary->Hash, "");
}

// The rules run in a fixed order and the first one broken gives the reason: the version, the app
// name, then the binaries. The entries with several faults pin that order down.
TEST(UpdateInformation, ValidityReasons)
{
    struct Case {
        const char* json;
        const char* reason;  // "" for valid
    };
    // The table keeps pointers into this string through c_str(), so it has to be declared before
    // the table and stay unchanged while the table is in use.
    const std::string versionReason =
        "Version must be in one of these forms: 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc.";
    // The delimiter j is needed where a text contains a closing bracket followed by a quote, as
    // "1.3.4 (232)" does; a plain raw string would end there. In "1.2\n1.3" the JSON parser, not
    // C++, turns the escape into a line break, so a good first line does not make the version
    // good.
    const Case cases[] = {
        {R"({"Version": "1.2.3", "AppName": "Tool"})", ""},
        {R"j({"Version": "1.3.4 (232)", "AppName": "Tool", "MacBinary": {"URL": "u", "Hash": "h"}})j", ""},
        // The version rule comes first, even with the name missing too.
        {R"({"Version": "1.2.3.4"})", versionReason.c_str()},
        {R"({"Version": "1.2 beta", "AppName": ""})", versionReason.c_str()},
        {R"({"AppName": "Tool"})", versionReason.c_str()},
        {R"({"Version": "1.2\n1.3", "AppName": "Tool"})", versionReason.c_str()},
        {R"({"Version": "1.2", "AppName": "  \t "})", "Missing app name"},
        {R"({"Version": "1.2"})", "Missing app name"},
        // A binary: Hash first, then URL, then the executable where it is required.
        {R"({"Version": "1", "AppName": "T", "MacBinary": {"URL": " ", "Hash": ""}})",
         "Mac Binary information is not valid: Missing Hash"},
        {R"({"Version": "1", "AppName": "T", "MacBinary": {"URL": "", "Hash": "h"}})",
         "Mac Binary information is not valid: Missing URL"},
        {R"({"Version": "1", "AppName": "T", "WindowsBinary": {"URL": "u", "Hash": "h"}})",
         "Windows Binary information is not valid: Missing Executable Name"},
        {R"({"Version": "1", "AppName": "T", "LinuxBinary": {"URL": "u", "Hash": "h", "ExecutableName": " "}})",
         "Linux Binary information is not valid: Missing Executable Name"},
        // Mac is asked first.
        {R"({"Version": "1", "AppName": "T", "MacBinary": {"Hash": "h"}, "LinuxBinary": {}})",
         "Mac Binary information is not valid: Missing URL"},
        // The key of the private flag overrides the flag the entry gives.
        {R"({"Version": "1", "AppName": "T", "MacBinary": {"URL": "u", "Hash": "h", "IsExecutableNameRequired": true}})",
         "Mac Binary information is not valid: Missing Executable Name"},
        {R"({"Version": "1", "AppName": "T", "LinuxBinary": {"URL": "u", "Hash": "h", "IsExecutableNameRequired": false}})",
         ""},
    };
    for (const Case& c : cases) {
        const UpdateInformation e = entry(c.json);
        // The constructor validates nothing, so even a faulty entry has no reason yet.
        EXPECT_EQ(e.InvalidReason(), "") << "before the first query: " << c.json;
        EXPECT_EQ(e.IsValid(), std::string(c.reason).empty()) << c.json;
        // This has to come after IsValid(), which stores the reason even though the entry is
        // const.
        EXPECT_EQ(e.InvalidReason().toStdString(), c.reason) << c.json;
    }
}

// Validity is worked out anew from the current fields. A successful query also has to clear the
// text, or the entry would be valid and still carry "Missing app name".
TEST(UpdateInformation, EveryQueryReplacesTheReason)
{
    UpdateInformation e = entry(R"({"Version": "1.2"})");
    EXPECT_FALSE(e.IsValid());
    EXPECT_EQ(e.InvalidReason(), "Missing app name");
    e.AppName = "Tool";
    EXPECT_TRUE(e.IsValid());
    EXPECT_EQ(e.InvalidReason(), "");
}

// The letter alone is enough for StageCode, which gives 2 for the "b". VersionAsDouble also needs
// the number behind the letter and throws when there is none.
TEST(UpdateInformation, MalformedVersionNumberThrows)
{
    const UpdateInformation e = entry(R"({"Version": "1.2.3b"})");
    EXPECT_EQ(e.StageCode(), 2);
    EXPECT_THROW(e.VersionAsDouble(), Vezi::VeziException);
}

// The name is the part after the last slash, with percent codes decoded and a query or fragment
// left in. Anything unusable as a file name gives the empty string.
TEST(BinaryInformation, FileNameFromTheURL)
{
    struct Case {
        const char* url;
        const char* fileName;
    };
    // Slashes that appear only through decoding cut the name as well: "..%2F..%2F.profile" becomes
    // "../../.profile", of which ".profile" remains, and "a%2f.." leaves "..", which is refused. A
    // decoded null character also empties the name.
    const Case cases[] = {
        {"https://example.com/downloads/Tool%20Setup.zip", "Tool Setup.zip"},
        {"https://example.com/downloads/", ""},
        {"", ""},
        {"Tool.zip", "Tool.zip"},
        {"https://example.com/get/Tool.zip?v=2#top", "Tool.zip?v=2#top"},
        {"https://example.com/T%C3%B6%C3%B6l.zip", "T\u00f6\u00f6l.zip"},
        // An encoded slash or a bare dot name never leads out of the download folder.
        {"https://example.com/..%2F..%2F.profile", ".profile"},
        {"https://example.com/a%2f..", ""},
        {"https://example.com/%2E%2E", ""},
        {"https://example.com/..", ""},
        {"https://example.com/x%00y.zip", ""},
    };
    for (const Case& c : cases) {
        BinaryInformation b(false);
        b.URL = QString::fromUtf8(c.url);
        EXPECT_EQ(b.FileName(), QString::fromUtf8(c.fileName)) << c.url;
    }
}

TEST(Information, ToJSONWritesThePublicWritableProperties)
{
    // With the flag set to true and both texts empty, the output shows the difference: an empty
    // Hash is written, an empty ExecutableName is left out, and the private flag does not appear
    // at all.
    BinaryInformation noExecutable(true);
    noExecutable.URL = "u";
    EXPECT_EQ(text(noExecutable.ToJSON()), R"({"Hash":"","URL":"u"})");

    const UpdateInformation full = entry(R"j({
        "AppName": "Varnolt", "Version": "1.2.3 (7)", "MinimumRequiredVersion": "1.1",
        "ReleaseNotes": "<ul><li>\"Quoted\"</li></ul>", "ImageURL": "https://example.com/i.png",
        "UseTransparency": false, "RequiresPayment": true,
        "MacBinary": {"URL": "https://example.com/m.zip", "Hash": "aa"},
        "LinuxBinary": {"URL": "https://example.com/l.zip", "Hash": "bb", "ExecutableName": "varnolt"}})j");
    // The keys come out sorted, not in the order of the input. WindowsBinary is null and therefore
    // absent, and the Mac binary has no ExecutableName because it was never given one.
    EXPECT_EQ(text(full.ToJSON()),
              R"({"AppName":"Varnolt","ImageURL":"https://example.com/i.png",)"
              R"("LinuxBinary":{"ExecutableName":"varnolt","Hash":"bb","URL":"https://example.com/l.zip"},)"
              R"("MacBinary":{"Hash":"aa","URL":"https://example.com/m.zip"},)"
              R"("MinimumRequiredVersion":"1.1","ReleaseNotes":"<ul><li>\"Quoted\"</li></ul>",)"
              R"j("RequiresPayment":true,"UseTransparency":false,"Version":"1.2.3 (7)"})j");

    // Read back, the same values and the same JSON again.
    const UpdateInformation again{full.ToJSON()};
    EXPECT_EQ(text(again.ToJSON()), text(full.ToJSON()));
    EXPECT_EQ(again.ReleaseNotes, full.ReleaseNotes);
    EXPECT_EQ(again.UseTransparency, false);
    ASSERT_NE(again.PlatformBinary(), nullptr);
    EXPECT_EQ(again.PlatformBinary()->ExecutableName, "varnolt");
    EXPECT_EQ(again.IsValid(), full.IsValid());

    // Defaults are written too; missing binaries are not.
    EXPECT_EQ(text(UpdateInformation().ToJSON()),
              R"({"AppName":"","ImageURL":"","MinimumRequiredVersion":"","ReleaseNotes":"",)"
              R"("RequiresPayment":false,"UseTransparency":true,"Version":""})");
}

// Each table is joined into one line, so the order of the properties is checked along with their
// access. Adding, moving or renaming a property means changing the expected text here.
TEST(Information, PropertyTablesDescribeTheClasses)
{
    // name: type, readable, writable, public
    auto describe = [](const Vezi::PropertyTable<Vezi::Information>& table) {
        QStringList rows;
        for (const auto& p : table)
            rows << p.Name + (p.CanWrite() ? " rw" : " r") + (p.IsPublic() ? " public" : " private");
        return rows.join(", ").toStdString();
    };
    // IsExecutableNameRequired is writable but private. Reading JSON therefore accepts its key, as
    // the validity cases show, while ToJSON leaves it out.
    EXPECT_EQ(describe(BinaryInformation::Properties()),
              "URL rw public, Hash rw public, ExecutableName rw public, IsExecutableNameRequired rw private, "
              "FileName r public, IsValid r public");
    // Image can be read but not written and mImage is private as well, which keeps the picture out
    // of JSON in both directions.
    EXPECT_EQ(describe(UpdateInformation::Properties()),
              "AppName rw public, ImageURL rw public, MinimumRequiredVersion rw public, ReleaseNotes rw public, "
              "Version rw public, RequiresPayment rw public, UseTransparency rw public, MacBinary rw public, "
              "WindowsBinary rw public, LinuxBinary rw public, Image r public, mImage r private, "
              "PlatformBinary r public, StageCode r public, "
              "VersionAsDouble r public, IsValid r public");
}

// ---- the entry's picture

namespace {

// The picture is encoded in memory, so the tests need no image files. QBuffer writes directly into
// the byte array, which is complete as soon as save returns.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Filling it makes the bytes repeatable and gives the
    // fetched picture a known colour to compare.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

TEST(EntryPicture, IsFetchedOnceAndKept)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Listen());
    server.Route("/final.png", LocalHttpServer::Body(pngOf(3, 2), 404));  // the status is not looked at
    server.Route("/picture", LocalHttpServer::Redirect(server.Url("/final.png").toUtf8()));
    Vezi::UpdateInformation entry;
    // The blanks and the line break around the address have to be trimmed before it is asked for.
    entry.ImageURL = "  " + server.Url("/picture") + "\n";
    // This first call does the fetching; the one on the next line must be answered from the kept
    // picture.
    EXPECT_EQ(entry.Image().size(), QSize(3, 2));
    EXPECT_EQ(entry.Image().pixelColor(0, 0), QColor(Qt::red));
    int fetches = 0;
    // Only GET requests count, since the look for redirects uses another method. Two calls to
    // Image with a single GET in total prove that the second did not go to the server.
    for (const LocalHttpServer::Request& request : server.Requests())
        fetches += request.method == "GET";
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(server.Hits("/picture"), 1);
    // Never written as JSON, never read from it.
    EXPECT_FALSE(entry.ToJSON().contains("Image"));
    // Texts under "Image" and "mImage" are skipped without an exception, and the key beside them
    // is still read.
    const Vezi::UpdateInformation fromJSON(QJsonObject{{"Image", "x"}, {"mImage", "x"}, {"Version", "1.2"}});
    EXPECT_EQ(fromJSON.Version, "1.2");
}

TEST(EntryPicture, NoPictureIsNullAndIsAskedForAgain)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Listen());
    struct Case {
        const char* what;
        QByteArray body;
    };
    // The first 60 bytes of a PNG still hold its signature and header, so the format is recognised
    // and it is the missing pixel data that must lead to a null picture.
    const Case cases[] = {
        {"not a picture", "<html>no picture here</html>"},
        {"a picture cut short", pngOf(40, 40).left(60)},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Route("/p.png", LocalHttpServer::Body(c.body));
        // The count starts again for each case, and a new entry is made too, so that no case
        // depends on the one before.
        server.ClearRequests();
        Vezi::UpdateInformation entry;
        entry.ImageURL = server.Url("/p.png");
        EXPECT_TRUE(entry.Image().isNull());
        EXPECT_TRUE(entry.Image().isNull());
        EXPECT_EQ(server.Hits("/p.png"), 4);  // a look for redirects and a fetch, each time
    }

    // Once a picture comes, it is kept.
    server.Route("/p.png", LocalHttpServer::Body(pngOf(1, 1)));
    Vezi::UpdateInformation entry;
    entry.ImageURL = server.Url("/p.png");
    EXPECT_FALSE(entry.Image().isNull());
    // The route changes only after the first fetch. If the entry asked again it would get "gone"
    // and a null picture, so the size below can only come from the kept one.
    server.Route("/p.png", LocalHttpServer::Body("gone"));
    EXPECT_EQ(entry.Image().size(), QSize(1, 1));

    // A blank address asks nobody.
    server.ClearRequests();
    Vezi::UpdateInformation blank;
    blank.ImageURL = "   ";
    EXPECT_TRUE(blank.Image().isNull());
    // A null picture alone would not be enough, as a failed request gives that too; the empty list
    // shows that nothing was sent.
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST(EntryPicture, APictureThatTricklesIsGivenUpAtTheDeadline)
{
    // A picture of about 100 bytes at one byte every 100 ms never falls silent
    // for the five-second time-out; it would arrive whole after some 10 s.
    LocalHttpServer server;
    ASSERT_TRUE(server.Listen());
    const QByteArray picture = pngOf(2, 2);
    LocalHttpServer::Response trickle = LocalHttpServer::Body(picture);
    // One byte at a time keeps the connection active, so only a limit on the whole fetch can end
    // it.
    trickle.chunkBytes = 1;
    trickle.intervalMs = 100;
    server.Route("/slow.png", trickle);
    server.Route("/picture", LocalHttpServer::Redirect(server.Url("/slow.png").toUtf8()));

    Vezi::UpdateInformation entry;
    entry.ImageURL = server.Url("/picture");
    // Declared outside the block, so the result outlives the shortened deadline and is checked
    // after the override has ended.
    QImage image;
    {
        // At one byte every 100 ms, 700 ms lets only a few bytes through, far fewer than the
        // picture has.
        const platform::ScopedOverride<&Vezi::SetFetchDeadline> deadline(700);
        image = entry.Image();
    }
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(server.Hits("/slow.png"), 2);  // the look for redirects, then the fetch that was given up
}
