/*
 * Checks Result and Status: TRY and TRY_ASSIGN return the first failure from the enclosing
 * function unchanged, a Result can hold a move-only value, and Error::Within adds context while
 * keeping the code and the system code.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrova {
namespace {

Result<int> ParseDigit(char c) {
    if (c < '0' || c > '9') return Fail(std::string("not a digit: ") + c, ErrorCode::BadValue);
    return c - '0';
}

// When a fails, ParseDigit(b) is never reached, so the 'x','y' case reports only the x.
Result<int> SumOfTwo(char a, char b) {
    TRY_ASSIGN(int first, ParseDigit(a));
    TRY_ASSIGN(int second, ParseDigit(b));
    return first + second;
}

Status CheckBoth(char a, char b) {
    TRY(ParseDigit(a));
    TRY(ParseDigit(b));
    return Success();
}

TEST(ResultTest, TryPassesTheFirstFailureThrough) {
    struct Case {
        char a, b;
        bool ok;
        const char* message;
    } cases[] = {
        {'3', '4', true, ""},
        {'x', '4', false, "not a digit: x"},
        {'3', 'y', false, "not a digit: y"},
        {'x', 'y', false, "not a digit: x"},
    };
    for (const Case& c : cases) {
        Result<int> sum = SumOfTwo(c.a, c.b);
        Status status = CheckBoth(c.a, c.b);
        EXPECT_EQ(sum.ok(), c.ok) << c.a << c.b;
        EXPECT_EQ(status.ok(), c.ok) << c.a << c.b;
        if (c.ok) {
            EXPECT_EQ(sum.value(), 7);
        } else {
            EXPECT_EQ(sum.error().message(), c.message);
            EXPECT_EQ(sum.error().code(), ErrorCode::BadValue);
            EXPECT_EQ(status.error().message(), c.message);
        }
    }
}

TEST(ResultTest, HoldsMoveOnlyValuesAndAddsContext) {
    Result<std::unique_ptr<int>> boxed = std::make_unique<int>(5);
    ASSERT_TRUE(boxed.ok());
    // The Result is moved from so the move-only pointer can be taken out of it.
    std::unique_ptr<int> taken = std::move(boxed).value();
    EXPECT_EQ(*taken, 5);

    // Within puts its text before the message, joined by a colon and a blank; the code and the
    // system code pass through.
    Error error = Error("truncated", ErrorCode::Truncated, 38).Within("reading a.swf");
    EXPECT_EQ(error.message(), "reading a.swf: truncated");
    EXPECT_EQ(error.code(), ErrorCode::Truncated);
    EXPECT_EQ(error.systemCode(), 38u);
    EXPECT_EQ(Result<int>(Fail("no")).ValueOr(9), 9);
}

}  // namespace
}  // namespace kestrova
