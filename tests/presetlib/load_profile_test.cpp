/*
 * Tests LoadProfile, which reads each ".dat" file of a folder as an XML profile into a fixed-size
 * record of a ProfileBlock, and the SetFieldText and FieldText helpers. Each test writes files
 * into a TempFolder, loads them into a heap block pre-filled with 0xCD, and compares the records
 * byte by byte with a zeroed expected record. The loader skips files that do not parse, are not
 * regular files, or whose root is not Profile, and it orders files by name without regard to case.
 * Integers saturate, texts are cut at UTF-8 boundaries, and codec entries and records are capped.
 * Out-of-range defaults and records left out are logged in the program folder's Scribe folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "platform/program_folder.h"
#include "presetlib/profile_record.h"
#include "presetlib/record_text.h"

namespace {

// A block exactly the size the program owns, on the heap, so that a write past
// its end is caught by the address sanitizer. It starts filled with a pattern
// that no loaded value has, to show what the loader wrote.
std::unique_ptr<ProfileBlock> PatternedBlock() {
    std::unique_ptr<ProfileBlock> block(new ProfileBlock);
    // Because every byte, padding included, starts as 0xCD, the byte comparison in
    // ExpectSameRecord fails on any byte the loader leaves unwritten.
    std::memset(block.get(), 0xCD, sizeof(ProfileBlock));
    return block;
}

int Load(const std::string& folder, ProfileBlock& block) {
    // A result of 0 means no profile was left out; the record count is returned so callers can
    // assert how many were loaded.
    EXPECT_EQ(LoadProfile(folder.c_str(), &block, "1"), 0);
    return block.count;
}

// The result is a minimal document with a Profile root and a name; `more` is inserted as further
// child elements after the name.
std::string Profile(const std::string& name, const std::string& more = "") {
    return "<?xml version=\"1.0\"?>\n<Profile><name>" + name + "</name>" + more + "</Profile>\n";
}

// Record of a profile with only the given texts, every other byte zero.
ProfileRecord ZeroRecord() {
    ProfileRecord record;
    // memset also clears the padding bytes, which the byte-wise comparison looks at.
    std::memset(&record, 0, sizeof record);
    return record;
}

// N is deduced from the field array, so the assert checks that the text and its terminator fit;
// the ASSERT ends only this helper, not the calling test.
template <size_t N>
void Set(char (&field)[N], const char* text) {
    ASSERT_LT(std::strlen(text), N);
    std::strcpy(field, text);
}

// Every byte is compared, padding and unused slots included, and only the first difference is
// reported, by its offset, to keep the output short.
void ExpectSameRecord(const ProfileRecord& actual, const ProfileRecord& expected) {
    for (size_t i = 0; i < sizeof(ProfileRecord); ++i) {
        const auto a = reinterpret_cast<const unsigned char*>(&actual)[i];
        const auto e = reinterpret_cast<const unsigned char*>(&expected)[i];
        if (a != e) {
            ADD_FAILURE() << "first difference at byte " << i << ": " << int(a) << " instead of "
                          << int(e);
            return;
        }
    }
}

// The document covers every element the loader reads. The top-level AudioBitrate, SampleRate and
// Channel hold comma-separated choices, while the elements of the same name inside Default hold
// the single default value.
const char kFullProfile[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Profile>
  <name>MP3 - 128 kbps</name>
  <Group>MP3</Group>
  <ProgramID>7</ProgramID>
  <ProfileIcon>mp3</ProfileIcon>
  <GroupIcon>mp3group</GroupIcon>
  <VideoCodes>
    <VideoCC name="xvid"><Ovc>XVID</Ovc><VEncoderParam>-b 800</VEncoderParam><VFilterParam>scale</VFilterParam></VideoCC>
  </VideoCodes>
  <AudioCodes>
    <AudioCC name="MP3"><Oac>MP3LAME</Oac><AEncoderParam>-q 2</AEncoderParam><AFilterParam>af</AFilterParam></AudioCC>
    <AudioCC name="WAV"><Oac>WAV</Oac></AudioCC>
  </AudioCodes>
  <Resolution>320x240</Resolution>
  <FrameRate>25</FrameRate>
  <VideoBitrate>800</VideoBitrate>
  <AudioBitrate>64,128,192</AudioBitrate>
  <SampleRate>22050,44100</SampleRate>
  <Channel>1,2</Channel>
  <MediaType>audio</MediaType>
  <Default>
    <Volume>150</Volume>
    <AudioBitrate>128</AudioBitrate>
    <SampleRate>44100</SampleRate>
    <Channels>2</Channels>
    <AudioCodes>MP3</AudioCodes>
    <Oac>MP3LAME</Oac>
    <Ovc>XVID</Ovc>
    <Format>mp3</Format>
    <DisableMultithread>1</DisableMultithread>
  </Default>
</Profile>
)";

TEST(LoadProfileTest, FillsEveryFieldAndZeroesEveryOtherByte) {
    TempFolder folder;
    WriteFile(folder / "full.dat", kFullProfile);
    auto block = PatternedBlock();
    // The folder is given without a trailing slash; the count is 1 because the folder holds just
    // one profile.
    ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 1);

    ProfileRecord expected = ZeroRecord();
    Set(expected.name, "MP3 - 128 kbps");
    Set(expected.group, "MP3");
    // ProgramID is stored as a number, while Resolution, FrameRate and VideoBitrate below are
    // stored as text even though they look numeric.
    expected.programId = 7;
    Set(expected.profileIcon, "mp3");
    Set(expected.groupIcon, "mp3group");
    Set(expected.resolution, "320x240");
    Set(expected.frameRate, "25");
    Set(expected.videoBitrate, "800");
    Set(expected.audioBitrateChoices, "64,128,192");
    Set(expected.sampleRateChoices, "22050,44100");
    Set(expected.channelChoices, "1,2");
    Set(expected.videoCodecs[0].name, "xvid");
    Set(expected.videoCodecs[0].ovc, "XVID");
    Set(expected.videoCodecs[0].encoderParam, "-b 800");
    Set(expected.videoCodecs[0].filterParam, "scale");
    expected.videoCodecCount = 1;
    Set(expected.audioCodecs[0].name, "MP3");
    Set(expected.audioCodecs[0].oac, "MP3LAME");
    Set(expected.audioCodecs[0].encoderParam, "-q 2");
    Set(expected.audioCodecs[0].filterParam, "af");
    Set(expected.audioCodecs[1].name, "WAV");
    Set(expected.audioCodecs[1].oac, "WAV");
    expected.audioCodecCount = 2;
    // The default codec comes from Default/AudioCodes, separately from the list of AudioCC
    // entries.
    Set(expected.audioCodec, "MP3");
    expected.audioBitrate = 128;
    expected.sampleRate = 44100;
    expected.channels = 2;
    expected.volume = 150;
    Set(expected.oac, "MP3LAME");
    Set(expected.ovc, "XVID");
    Set(expected.format, "mp3");
    Set(expected.mediaType, "audio");
    expected.disableMultithread = 1;
    // Only the first record is compared; the rest of the block is not checked here.
    ExpectSameRecord(block->records[0], expected);
}

// b.dat is not XML, d.txt has the wrong extension, x.dat is a folder and y.dat is a pipe with no
// writer. Since none of them takes a slot, "from c" lands directly after "from a" at index 1.
TEST(LoadProfileTest, UnreadableFilesAndFoldersTakeNoSlot) {
    TempFolder folder;
    WriteFile(folder / "a.dat", Profile("from a"));
    WriteFile(folder / "b.dat", "not XML at all <<<");
    WriteFile(folder / "c.dat", Profile("from c"));
    WriteFile(folder / "d.txt", Profile("not a profile file"));
    std::filesystem::create_directory(folder / "x.dat");
    ASSERT_EQ(mkfifo((folder / "y.dat").c_str(), 0600), 0);
    auto block = PatternedBlock();

    ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 2);
    EXPECT_STREQ(block->records[0].name, "from a");
    EXPECT_STREQ(block->records[1].name, "from c");
}

// The names are compared without regard to case, so "A.dat" sorts before "a2.dat" because '.'
// (0x2E) is below '2' (0x32), then "b.dat", then "C.DAT". The upper-case extension is still
// accepted.
TEST(LoadProfileTest, RecordsFollowTheFileNamesWithoutRegardToCase) {
    TempFolder folder;
    WriteFile(folder / "b.dat", Profile("b"));
    WriteFile(folder / "C.DAT", Profile("C"));
    WriteFile(folder / "A.dat", Profile("A"));
    WriteFile(folder / "a2.dat", Profile("a2"));
    auto block = PatternedBlock();

    ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 4);
    const char* expected[] = {"A", "a2", "b", "C"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(block->records[i].name, expected[i]) << i;
}

TEST(LoadProfileTest, ProfileWithoutDefaultsCountsOneWithAnotherRootDoesNot) {
    TempFolder folder;
    WriteFile(folder / "1.dat",
              Profile("no defaults", "<Group>G</Group><MediaType>audio</MediaType>"));
    // Another root element is no profile: it would show as a blank group and entry.
    WriteFile(folder / "2.dat",
              "<Preset><name>x</name><Default><Volume>5</Volume></Default></Preset>");
    // A root named like a value or like the defaults element is no profile either.
    WriteFile(folder / "3.dat", "<name>root text</name>");
    // Roots named Preset, name and Default are all rejected, so only 1.dat and 5.dat give records,
    // and "second" lands at index 1.
    WriteFile(folder / "4.dat", "<Default><Volume>5</Volume><Format>mp3</Format></Default>");
    WriteFile(folder / "5.dat", Profile("second"));
    auto block = PatternedBlock();
    ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 2);

    ProfileRecord expected = ZeroRecord();
    Set(expected.name, "no defaults");
    Set(expected.group, "G");
    Set(expected.mediaType, "audio");
    // A profile without Default leaves every default field zero; only the name, the group and the
    // media type are set.
    ExpectSameRecord(block->records[0], expected);
    EXPECT_STREQ(block->records[1].name, "second");
}

TEST(LoadProfileTest, ReadsIntegersFromTheirLeadingDigits) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Leading spaces are skipped and one sign is read, but a space after the sign gives 0, and
    // "0x1F" gives 0 because reading stops at 'x'. Values beyond the 32-bit range saturate:
    // "2147483648", one above INT_MAX, becomes INT_MAX.
    const Case cases[] = {
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {"-7", -7},
        {"+5", 5},
        {"- 5", 0},
        {"0x1F", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    // The same text goes into a top-level element and a Default element, so both places that read
    // integers are checked.
    for (const Case& c : cases) {
        TempFolder folder;
        WriteFile(folder / "p.dat", Profile("n", std::string("<ProgramID>") + c.text +
                                                     "</ProgramID><Default><DisableMultithread>" +
                                                     c.text + "</DisableMultithread></Default>"));
        auto block = PatternedBlock();
        ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 1);
        EXPECT_EQ(block->records[0].programId, c.value) << c.text;
        EXPECT_EQ(block->records[0].disableMultithread, c.value) << c.text;
    }
}

// The encoder is given bit/s (kbit/s x 1000) and a volume level (percent + 156)
// as 32-bit numbers: a default outside the range that keeps them in 32 bits is
// brought to the nearest end of it, with a line in the log naming the file.
TEST(LoadProfileTest, DefaultsTheEncoderCannotTakeAreBroughtIntoRangeAndLogged) {
    struct Case {
        const char* bitrate;
        const char* volume;
        int32_t storedBitrate;
        int32_t storedVolume;
        std::vector<std::string> logged;  // lines the log must hold
    };
    // A bitrate of 2147483 kbit/s times 1000 gives 2,147,483,000, which fits in 32 bits, while
    // 2147484 would give 2,147,484,000, above INT_MAX (2,147,483,647). For the volume, 2147483491
    // + 156 = 2147483647 is the largest that fits.
    const Case cases[] = {
        {"128", "150", 128, 150, {}},
        {"2147483", "2147483491", 2147483, 2147483491, {}},
        {"0", "0", 0, 0, {}},
        {"2147484",
         "100",
         2147483,
         100,
         {"AudioBitrate 2147484 kbit/s is out of range (0 to 2147483); 2147483 is used"}},
        {"99999999999",
         "2147483492",
         2147483,
         2147483491,
         {"AudioBitrate 99999999999 kbit/s is out of range (0 to 2147483); 2147483 is used",
          "Volume 2147483492 % is out of range (0 to 2147483491); 2147483491 is used"}},
        {"-1",
         "-2147483648",
         0,
         0,
         {"AudioBitrate -1 kbit/s is out of range (0 to 2147483); 0 is used",
          "Volume -2147483648 % is out of range (0 to 2147483491); 0 is used"}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // Each case gets its own folder as the program folder, so its log lands in that folder's
        // Scribe and cannot mix with another case's lines.
        platform::SetProgramFolder(folder.Path());
        WriteFile(folder / "p.dat",
                  Profile("n", std::string("<Default><AudioBitrate>") + c.bitrate +
                                   "</AudioBitrate><Volume>" + c.volume + "</Volume></Default>"));
        auto block = PatternedBlock();
        ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 1);
        platform::SetProgramFolder("");
        EXPECT_EQ(block->records[0].audioBitrate, c.storedBitrate) << c.bitrate;
        EXPECT_EQ(block->records[0].volume, c.storedVolume) << c.volume;

        std::string log;
        std::error_code ignored;
        // The error_code turns a missing Scribe folder, which is what happens when nothing is
        // logged, into an empty loop instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder / "Scribe", ignored)) {
            log += ReadFile(entry.path());
        }
        for (const std::string& piece : c.logged) {
            EXPECT_NE(log.find(piece), std::string::npos) << piece << "\nin the log:\n" << log;
        }
        if (c.logged.empty()) {
            EXPECT_EQ(log, "");
        } else {
            // When something is logged, the log line has to name the profile file that held the
            // value.
            EXPECT_NE(log.find(folder / "p.dat"), std::string::npos) << log;
        }
    }
}

// The result is `count` entries named codec0, codec1, … whose Oac is OAC0, OAC1, … in document
// order.
std::string AudioEntries(int count) {
    std::string entries = "<AudioCodes>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        entries += "<AudioCC name=\"codec" + n + "\"><Oac>OAC" + n + "</Oac></AudioCC>";
    }
    return entries + "</AudioCodes>";
}

TEST(LoadProfileTest, CodecEntriesFillSlotsInDocumentOrderUpToTheRecordsRoom) {
    for (int entries : {3, 10, 12}) {
        TempFolder folder;
        WriteFile(folder / "p.dat", Profile("n", AudioEntries(entries)));
        auto block = PatternedBlock();
        ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 1);

        ProfileRecord expected = ZeroRecord();
        Set(expected.name, "n");
        // Entries beyond kMaxCodecEntries are dropped and the count stops there; std::min covers
        // entry counts on both sides of the limit.
        const int kept = std::min(entries, kMaxCodecEntries);
        for (int i = 0; i < kept; ++i) {
            Set(expected.audioCodecs[i].name, ("codec" + std::to_string(i)).c_str());
            Set(expected.audioCodecs[i].oac, ("OAC" + std::to_string(i)).c_str());
        }
        expected.audioCodecCount = kept;
        ExpectSameRecord(block->records[0], expected);
    }
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(LoadProfileTest, LongTextsAreCutBeforeACharacterThatDoesNotFit) {
    struct Case {
        const char* what;
        std::string text;    // written into "name", 128 bytes of room
        std::string stored;  // at most 127 bytes, whole characters only
    };
    // The name field has 128 bytes, so at most 127 bytes of text fit. For two-byte characters
    // 63×2=126 fit and a 64th would need 128 bytes. For three-byte ones 42×3=126 fit and a 43rd
    // would need 129. With four-byte ones, 1+31×4=125 fit. In the last case 125+2=127 fits
    // exactly, so the 'b' is cut.
    const Case cases[] = {
        {"fits exactly", Repeat("a", 127), Repeat("a", 127)},
        {"ASCII", Repeat("a", 200), Repeat("a", 127)},
        {"two-byte", Repeat("\xc3\xa9", 100), Repeat("\xc3\xa9", 63)},
        {"three-byte", Repeat("\xe2\x82\xac", 50), Repeat("\xe2\x82\xac", 42)},
        {"four-byte", "a" + Repeat("\xf0\x9f\x8e\xb5", 40), "a" + Repeat("\xf0\x9f\x8e\xb5", 31)},
        {"ends on a boundary", Repeat("a", 125) + "\xc3\xa9" + "b", Repeat("a", 125) + "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteFile(folder / "p.dat", Profile(c.text));
        auto block = PatternedBlock();
        ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 1);

        ProfileRecord expected = ZeroRecord();
        Set(expected.name, c.stored.c_str());
        ExpectSameRecord(block->records[0], expected);
    }

    // A codec entry's texts are cut the same way within the entry.
    TempFolder folder;
    WriteFile(folder / "p.dat",
              Profile("n", "<AudioCodes><AudioCC name=\"" + Repeat("\xc3\xa9", 20) + "\"><Oac>" +
                               Repeat("x", 40) + "</Oac></AudioCC></AudioCodes>"));
    auto block = PatternedBlock();
    ASSERT_EQ(Load(folder.PathWithoutSlash(), *block), 1);
    // 20 two-byte characters (40 bytes) keep 15 (30 bytes), and 40 x's keep 31, which matches 31
    // bytes of text room in each codec field.
    EXPECT_EQ(std::string(block->records[0].audioCodecs[0].name), Repeat("\xc3\xa9", 15));
    EXPECT_EQ(std::string(block->records[0].audioCodecs[0].oac), Repeat("x", 31));
}

TEST(LoadProfileTest, FillsNoMoreRecordsThanTheBlockHolds) {
    TempFolder folder;
    char name[32];
    // kProfileBlockCapacity + 2 files named p000, p001, … are written; the expectations below show
    // that the block holds 128, so p128 and p129 are left out.
    for (int i = 0; i < kProfileBlockCapacity + 2; ++i) {
        std::snprintf(name, sizeof name, "p%03d", i);
        WriteFile(folder / (std::string(name) + ".dat"), Profile(name));
    }
    // Files that are no profiles are not counted among those left out.
    WriteFile(folder / "p900.dat", "<Preset/>");
    // p900 and p901 sort after every real profile but fail to load, so the result still counts 2
    // left out.
    WriteFile(folder / "p901.dat", "not XML");
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    platform::SetProgramFolder(folder.Path());
    auto block = PatternedBlock();
    // The result says how many were left out, so the program can tell the user.
    EXPECT_EQ(LoadProfile(folder.PathWithoutSlash().c_str(), block.get(), "1"), 2);
    platform::SetProgramFolder("");
    unsetenv("XDG_STATE_HOME");
    ASSERT_EQ(block->count, kProfileBlockCapacity);
    EXPECT_STREQ(block->records[0].name, "p000");
    EXPECT_STREQ(block->records[kProfileBlockCapacity - 1].name, "p127");
    // Said once in the log.
    std::string log;
    // The whole folder is searched for .log files, so every log written under it, wherever it
    // lands, is gathered.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        if (entry.path().extension() == ".log") log += ReadFile(entry.path());
    }
    EXPECT_EQ(
        log, "Profiles of \"" + folder.PathWithoutSlash() + "\": 2 left out, the list holds 128\n");
}

TEST(LoadProfileTest, AcceptsTheFolderWithTrailingAndDoubledSeparators) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "Profiles");
    WriteFile(folder / "Profiles/a.dat", Profile("a"));
    const std::string root = folder.PathWithoutSlash();
    for (const std::string& text :
         {root + "/Profiles", root + "/Profiles/", root + "//Profiles/", root + "/Profiles//"}) {
        auto block = PatternedBlock();
        EXPECT_EQ(Load(text, *block), 1) << text;
        EXPECT_STREQ(block->records[0].name, "a") << text;
    }
}

TEST(LoadProfileTest, EmptyOrMissingFolderGivesNoProfiles) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "empty");
    // An empty folder, a missing folder and an empty path each give no profiles instead of an
    // error.
    for (const std::string& text : {folder / "empty", folder / "missing/", std::string()}) {
        auto block = PatternedBlock();
        EXPECT_EQ(Load(text, *block), 0) << text;
    }
    auto block = PatternedBlock();
    // A null folder leaves count 0, and a null block returns 0 without touching memory.
    EXPECT_EQ(LoadProfile(nullptr, block.get(), "1"), 0);
    EXPECT_EQ(block->count, 0);
    EXPECT_EQ(LoadProfile(folder.PathWithoutSlash().c_str(), nullptr, "1"), 0);
}

// The field reader and writer that the engine, the core and the front ends
// share with the loader.
TEST(RecordTextTest, TextsAreCutAtACharacterBoundaryInsideTheField) {
    char field[8];
    // The field size is deduced from the array: 7 bytes of text fit, and the two-byte é that would
    // need bytes 7 and 8 is dropped whole.
    SetFieldText(field, "abcdef\xC3\xA9");  // "abcdefé": 8 bytes, 7 fit
    EXPECT_STREQ(field, "abcdef");
    SetFieldText(field, "ab");
    // The rest of the field is zero-filled, which clears the "cdef" left by the earlier text.
    EXPECT_EQ(std::string(field, 8), std::string("ab\0\0\0\0\0\0", 8));
    char full[4] = {'1', '2', '3', '4'};  // no terminator: read to the field's end
    // Without a terminator, FieldText stops at the field's end, so all four bytes are returned.
    EXPECT_EQ(FieldText(full), "1234");
}

}  // namespace
