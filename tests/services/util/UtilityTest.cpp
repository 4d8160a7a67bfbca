/*
 * Exercises the lookup of a single component by type and a few text checks of Utility. The
 * GetSingleton tests open a Scene first and never hand it over: objects made afterwards are
 * counted in it, so it has to be alive before the lookup. The text checks need no scene.
 */
#include "services/util/Utility.h"

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace {

using engine::Component;
using engine::Scene;
using engine::SceneObject;

// The type's name matters: it becomes the name of the object made for it.
struct Service : Component {};

TEST(Utility, GetSingletonMakesAnObjectNamedByTheTypeWhenNoNameIsGiven) {
    Scene scene;
    auto* s = Utility::GetSingleton<Service>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Object()->Name(), "Service");
    EXPECT_TRUE(s->Object()->KeptOnLoad());
    EXPECT_EQ(Utility::GetSingleton<Service>("_Other"), s) << "any existing one is the result";
    EXPECT_EQ(scene.ObjectCount(), 1);
    scene.Load();
    EXPECT_EQ(Utility::GetSingleton<Service>(), s) << "kept across scene loads";
}

TEST(Utility, GetSingletonAddsToAnExistingObjectOfThatName) {
    Scene scene;
    // This object has no Service yet; the component is added to it instead of to a second object
    // of the same name.
    auto* existing = SceneObject::Create("_FileOperate");
    auto* s = Utility::GetSingleton<Service>("_FileOperate");
    EXPECT_EQ(s->Object(), existing);
    EXPECT_EQ(scene.ObjectCount(), 1);
}

TEST(Utility, GetSingletonFindsOneOnAnObjectOfAnotherName) {
    Scene scene;
    auto* s = SceneObject::Create("elsewhere")->AddComponent<Service>();
    EXPECT_EQ(Utility::GetSingleton<Service>("_Wanted"), s);
    EXPECT_EQ(scene.ObjectCount(), 1);
    // The search by type comes first, so the wanted name is not used to make anything.
    EXPECT_EQ(SceneObject::Find("_Wanted"), nullptr);
}

TEST(Utility, PackageNameChecks) {
    struct Case {
        std::string text;
        bool legal;
        bool firstDigit;
    };
    // The two checks are independent. isLegalNumber looks at the characters alone, so an empty
    // text, a leading dot and a leading digit all pass; the digit is reported by firstIsNumber
    // only.
    const Case cases[] = {
        {"com.example.game", true, false},
        {"Com.Example2", true, false},
        {"", true, false},
        {"1abc", true, true},
        {".abc", true, false},
        {"com_example", false, false},
        {"com-example", false, false},
        {"com example", false, false},
        {"com.游戏", false, false},
        {"9", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility::isLegalNumber(c.text), c.legal) << c.text;
        EXPECT_EQ(Utility::firstIsNumber(c.text), c.firstDigit) << c.text;
    }
}

TEST(Utility, ChineseLetterBounds) {
    // Both ends of the range, 0x4E00 and 0x9FFF, belong to it.
    EXPECT_FALSE(Utility::IsChineseLetter(0x4DFF));
    EXPECT_TRUE(Utility::IsChineseLetter(0x4E00));
    EXPECT_TRUE(Utility::IsChineseLetter(0x9FFF));
    EXPECT_FALSE(Utility::IsChineseLetter(0xA000));
}

TEST(Utility, Md5IsLowerCaseHexOfTheEncodedBytes) {
    EXPECT_EQ(Utility::MD5Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utility::MD5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utility::MD5Encrypt("abc", TextEncoding::UTF8), Utility::MD5Encrypt("abc"));
    // "a" in UTF-16LE is the bytes 61 00.
    EXPECT_EQ(Utility::MD5Encrypt("a", TextEncoding::UTF16LE),
              Encrypt::MD5Encrypt(std::string("a\0", 2)));
}

}  // namespace
