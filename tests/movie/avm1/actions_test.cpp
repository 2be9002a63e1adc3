// The action table: codes, names, payloads and versions as the SWF format stores them.
#include <gtest/gtest.h>

#include "movie/avm1/actions.h"

namespace kestrova::avm1 {

TEST(Avm1Actions, KnownCodesAndNames) {
    struct Case {
        uint8_t code;
        const char* name;
        uint8_t swfVersion;
        bool payload;
    };
    const Case cases[] = {
        {0x00, "End", 1, false},          {0x07, "Stop", 3, false},          {0x0A, "Add", 4, false},
        {0x26, "Trace", 4, false},        {0x2A, "Throw", 7, false},         {0x47, "Add2", 5, false},
        {0x55, "Enumerate2", 6, false},   {0x69, "Extends", 7, false},       {0x81, "GotoFrame", 3, true},
        {0x87, "StoreRegister", 5, true}, {0x8E, "DefineFunction2", 7, true}, {0x96, "Push", 4, true},
        {0x9F, "GotoFrame2", 4, true},
    };
    for (const auto& c : cases) {
        const ActionInfo* byCode = FindAction(c.code);
        ASSERT_NE(byCode, nullptr) << c.name;
        EXPECT_EQ(byCode->name, c.name);
        EXPECT_EQ(byCode->swfVersion, c.swfVersion) << c.name;
        EXPECT_EQ(byCode->HasPayload(), c.payload) << c.name;
        EXPECT_EQ(FindAction(std::string_view(c.name)), byCode);
    }
    for (uint8_t unknown : {0x01, 0x16, 0x7F, 0x80, 0x95, 0xFF}) EXPECT_EQ(FindAction(unknown), nullptr) << int(unknown);
    EXPECT_EQ(FindAction(std::string_view("add2")), nullptr);  // names are exact
}

TEST(Avm1Actions, ListsABlockByItsLengths) {
    // ConstantPool with a cut-short length, Not, a Jump whose length runs past the end.
    const uint8_t block[] = {0x88, 0x02, 0x00, 0x00, 0x00, 0x12, 0x99, 0x05, 0x00, 0x01};
    const auto list = ListActions(block);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].offset, 0u);
    EXPECT_EQ(list[0].payloadSize, 2u);
    EXPECT_EQ(list[1].offset, 5u);
    EXPECT_EQ(list[1].info->name, "Not");
    EXPECT_EQ(list[2].offset, 6u);
    EXPECT_EQ(list[2].payloadSize, 1u);  // cut to the block's end
    EXPECT_FALSE(list[2].truncated);
}

}  // namespace kestrova::avm1
