/*
 * Checks the layout of the fixed-size settings record and its encoder and decoder. The field table
 * must cover the record without gaps, plain fields are read at fixed offsets, and scrambled text
 * fields survive a write followed by a read.
 */
#include "startup/settings_record.h"

#include <gtest/gtest.h>

#include "startup/scrambler.h"

namespace kestrova {
namespace {

TEST(SettingsRecord, FieldsTileTheRecord) {
    size_t next = 0;
    for (const SettingsField& f : SettingsFields()) {
        SCOPED_TRACE(f.name);
        // Each field starts where the previous one ends, and the last one ends at
        // kSettingsRecordSize.
        EXPECT_EQ(f.offset, next);
        next = f.offset + f.bytes;
    }
    EXPECT_EQ(next, kSettingsRecordSize);
    EXPECT_EQ(FindSettingsField("Caption")->offset, 1536);
    EXPECT_EQ(FindSettingsField("MenuQuit")->offset, 1764);
    // Field names are matched with case.
    EXPECT_EQ(FindSettingsField("caption"), nullptr);
}

TEST(SettingsRecord, DecodesPlainFieldsAtTheirOffsets) {
    // The record is filled with blanks so every text field not written below decodes as blanks.
    std::vector<uint8_t> record(kSettingsRecordSize, ' ');
    auto put32 = [&](size_t at, int32_t v) {
        // Little-endian: the lowest byte comes first.
        for (int i = 0; i < 4; ++i) record[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put32(21, 1);        // IsScreenSaver
    put32(1644, 1);      // SingleInstance
    put32(1728, -1);     // BackColor: none
    put32(1672, 2);      // SizeMode
    const std::string caption = std::string("My\0Show", 7);
    std::copy(caption.begin(), caption.end(), record.begin() + 1536);
    const std::string movie = "main.swf";
    std::copy(movie.begin(), movie.end(), record.begin() + 1440);
    const std::string id = EncodeSettingsText("6F9619FF-8B86-D011-B42D-00C04FC964FF", 36);
    std::copy(id.begin(), id.end(), record.begin() + 186);

    PlayerSettings s = DecodeSettingsRecord(record);
    EXPECT_EQ(s.IsScreenSaver, 1);
    EXPECT_EQ(s.SingleInstance, 1);
    EXPECT_EQ(s.BackColor, -1);
    EXPECT_EQ(s.SizeMode, 2);
    // Plain text fields keep their full width, embedded NUL included. The caption is 80 characters
    // and begins with the seven bytes written.
    EXPECT_EQ(s.Caption.size(), 80u);
    EXPECT_EQ(s.Caption.substr(0, 7), caption);
    EXPECT_EQ(s.MovieFile.size(), 64u);
    // The identifier comes back left-aligned in its 73-character field: 37 blanks follow.
    EXPECT_EQ(s.ProjectId, "6F9619FF-8B86-D011-B42D-00C04FC964FF" + std::string(37, ' '));
}

TEST(SettingsRecord, WriterAndReaderAgree) {
    PlayerSettings in;
    in.ProjectName = "Demo project";
    in.ProjectId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    in.Caption = "Kestrova demo";
    in.MovieFile = "demo.swf";
    in.Bordered = 1;
    in.WidthPixels = 640;
    in.ExitHotKeyCode = 0x51;
    std::vector<uint8_t> record = EncodeSettingsRecord(in);
    ASSERT_EQ(record.size(), kSettingsRecordSize);
    PlayerSettings out = DecodeSettingsRecord(record);
    // A scrambled field decodes right-aligned within its character count and is then padded on the
    // right to its stored width: 68 blanks, the 12-character name and 81 blanks make 161.
    EXPECT_EQ(out.ProjectName, std::string(80 - 12, ' ') + "Demo project" + std::string(81, ' '));
    EXPECT_EQ(out.ProjectId, in.ProjectId + std::string(37, ' '));
    // Plain fields come back padded with blanks to their width, 80 for the caption.
    EXPECT_EQ(out.Caption, in.Caption + std::string(80 - in.Caption.size(), ' '));
    EXPECT_EQ(out.MovieFile.substr(0, 8), "demo.swf");
    EXPECT_EQ(out.Bordered, 1);
    EXPECT_EQ(out.WidthPixels, 640);
    EXPECT_EQ(out.ExitHotKeyCode, 0x51);
}

}  // namespace
}  // namespace kestrova
