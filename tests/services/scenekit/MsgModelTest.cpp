/*
 * Checks the text a MsgModel prints and the access to its name, body and type. Each of the three
 * may be absent, and ToString prints an absent one as null.
 */
#include "services/scenekit/MsgModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MsgModelTest, PrintsNullForWhatIsNotGiven) {
    struct Case {
        MsgModel model;
        const char* text;
    };
    // The argument's type decides which field is filled: a string becomes the name, a std::any the
    // body. The colon after "Type" is a full-width character and must stay so for the texts to
    // match.
    const Case cases[] = {
        {MsgModel("hit"), "Notification Name: hit Body: null Type： null"},
        {MsgModel(std::string("hit")), "Notification Name: hit Body: null Type： null"},
        {MsgModel(std::any(7)), "Notification Name: null Body: 7 Type： null"},
        {MsgModel("hit", std::string("ten")), "Notification Name: hit Body: ten Type： null"},
        {MsgModel("hit", 2.5, "dmg"), "Notification Name: hit Body: 2.5 Type： dmg"},
        {MsgModel("hit", std::any(), "dmg"), "Notification Name: hit Body: null Type： dmg"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.model.ToString(), c.text);
}

TEST(MsgModelTest, PropertiesReadAndWriteTheFields) {
    MsgModel m("hit");
    EXPECT_EQ(m.Name(), "hit");
    EXPECT_FALSE(m.Body().has_value());
    EXPECT_FALSE(m.Type().has_value());
    m.SetBody(std::string("x"));
    m.SetType("t");
    // any_cast throws unless the stored type matches exactly, hence the std::string passed to
    // SetBody.
    EXPECT_EQ(std::any_cast<std::string>(m.m_body), "x");
    EXPECT_EQ(m.m_type, "t");
    EXPECT_EQ(m.ToString(), "Notification Name: hit Body: x Type： t");
}

}  // namespace
