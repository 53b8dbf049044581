// The text table's language choice, the scene's fallback texts and the copy of the texts into
// the screens' Labels.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/runtime.h"
#include "text/LanguageManager.h"
#include "text/UITranstaleScript.h"

namespace {

using vx::LanguageManager;
using vx::UITranstaleScript;
using TextMember = std::string LanguageManager::*;

// The result differs for each field ("scene:tv_easy", "scene:tv_hard"), so a field that was
// overwritten and a text that landed in the wrong field both show up in a comparison.
std::string SceneText(const char* field) {
    return std::string("scene:") + field;
}

// The current runtime with a device. A base, so it outlives the controllers: they leave the
// runtime's scheduler when they are destroyed.
struct CurrentRuntime {
    // The body runs after both members are built, so rt.device points at a finished Device even
    // though it is declared after rt.
    CurrentRuntime() {
        vx::SetRuntime(&rt);
        rt.device = &device;
    }
    // The global pointer is cleared before rt itself is destroyed, so it never refers to a dead
    // runtime between tests.
    ~CurrentRuntime() { vx::SetRuntime(nullptr); }
    vx::Runtime rt{1};
    vx::Device device;
};

// A LanguageManager whose fields hold the scene's own texts.
class LanguageTest : public ::testing::Test, protected CurrentRuntime {
  protected:
    // The CurrentRuntime base is built first, so texts is constructed with a runtime already set.
    // Each entry's field is a pointer to member, which lets the loop fill the object without
    // naming its fields.
    LanguageTest() {
        for (const auto& t : LanguageManager::TextFields()) texts.*t.field = SceneText(t.name);
    }

    // Runs the language choice alone. Tests that look at Labels afterwards call
    // AutoTranslateUIElements() themselves, or go through Start() instead.
    void Choose(const std::string& language) {
        device.language = language;
        texts.AutoTranslateGameLanguage();
    }
    void ExpectSceneTexts() const {
        for (const auto& t : LanguageManager::TextFields())
            EXPECT_EQ(texts.*t.field, SceneText(t.name)) << t.name;
    }

    LanguageManager texts;
};

// --- Recognised languages -------------------------------------------------------------------

struct Recognised {
    const char* language;
    // Picks the column of TextFields() that the test expects: french when true, english when
    // false.
    bool french;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// case would be shown as the raw bytes of the struct.
void PrintTo(const Recognised& c, std::ostream* os) {
    *os << '"' << c.language << '"';
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one LanguageTest already has.
class RecognisedLanguageTest : public LanguageTest,
                               public ::testing::WithParamInterface<Recognised> {};

TEST_P(RecognisedLanguageTest, SetsEveryTranslatedFieldAndLogsTheNameAsGiven) {
    const Recognised& c = GetParam();
    Choose(c.language);

    // The whole log is compared, so an extra line fails as well as a missing one. The name must
    // keep its letter case: "eNgLiSh" gives "System language : eNgLiSh".
    EXPECT_EQ(rt.log.lines(),
              std::vector<std::string>{"System language : " + std::string(c.language)});
    for (const auto& t : LanguageManager::TextFields()) {
        // A null column means the table has no translation for this field, so the text set by the
        // fixture must still be there.
        const char* expected = c.french ? t.french : t.english;
        // The draw variants keep the scene's texts in every language.
        EXPECT_EQ(texts.*t.field, expected ? std::string(expected) : SceneText(t.name)) << t.name;
    }
}

INSTANTIATE_TEST_SUITE_P(CaseInsensitive, RecognisedLanguageTest,
                         ::testing::Values(Recognised{"English", false},
                                           Recognised{"ENGLISH", false},
                                           Recognised{"eNgLiSh", false}, Recognised{"French", true},
                                           Recognised{"fRENCH", true}));

TEST_F(LanguageTest, DrawVariantsAreNeverWritten) {
    const TextMember variants[] = {
        &LanguageManager::tv_equal_msg2, &LanguageManager::tv_equal_msg3,
        &LanguageManager::tv_equal_msg4, &LanguageManager::tv_equal_msg5,
        &LanguageManager::tv_equal_msg6, &LanguageManager::tv_equal_msg7};
    std::vector<std::string> before;
    for (TextMember v : variants) before.push_back(texts.*v);
    // The three choices run on the same object with no reset between them, so a variant written by
    // one language would still differ from its saved text at the next check.
    for (const char* language : {"English", "French", "German"}) {
        Choose(language);
        for (std::size_t i = 0; i < std::size(variants); ++i)
            EXPECT_EQ(texts.*variants[i], before[i]) << language;
    }
}

// A second choice overwrites every field of the first: nothing of the other language is left.
TEST_F(LanguageTest, SwitchingLanguageLeavesNothingOfTheOther) {
    Choose("French");
    Choose("English");
    for (const auto& t : LanguageManager::TextFields()) {
        // Fields without an English text are skipped. Comparing a std::string with a null char
        // pointer would be undefined behaviour.
        if (t.english) {
            EXPECT_EQ(texts.*t.field, t.english) << t.name;
        }
    }
}

// --- Exact texts ----------------------------------------------------------------------------

struct Exact {
    const char* field;
    // Names the member directly instead of going through TextFields(), so a table row that pairs a
    // text with the wrong field fails here, although the table-driven tests would agree with it.
    TextMember member;
    const char* english;
    const char* french;
};

// Texts whose exact form other parts of the game depend on or that carry the characters most
// easily lost: accents, the space before "?", "!" and ":", line breaks and trailing spaces.
const Exact kExact[] = {
    {"tv_easy", &LanguageManager::tv_easy, "Easy", "Facile"},
    {"tv_medium", &LanguageManager::tv_medium, "Medium", "Normal"},
    {"tv_hard", &LanguageManager::tv_hard, "Hard", "Difficile"},
    {"bu_scores", &LanguageManager::bu_scores, "Scores", "Scores"},
    {"tv_computer", &LanguageManager::tv_computer, "Robot", "Robot"},
    {"bu_back", &LanguageManager::bu_back, "Back", "Retour"},
    {"tv_sound", &LanguageManager::tv_sound, "Sound :", "Sons :"},
    {"tv_apply", &LanguageManager::tv_apply, "Apply ?", "Appliquer ?"},
    {"tv_equal_msg", &LanguageManager::tv_equal_msg, "You are equal", "Égalité !"},
    {"tv_has_win", &LanguageManager::tv_has_win, "win", "a gagné"},
    {"tv_star", &LanguageManager::tv_star, "star", "étoile"},
    {"bu_privacy", &LanguageManager::bu_privacy, "Privacy policy", "Règles de confidentialité"},
    {"tv_confirm_reset_msg", &LanguageManager::tv_confirm_reset_msg,
     "Do you realy want to reset the game ?", "Voulez-vous vraiment rénitialiser le jeu ?"},
    {"tv_theme_warning_msg2", &LanguageManager::tv_theme_warning_msg2,
     "You must win the hard level 5 times to unlock this theme.\nYour score is ",
     "Vous devez gagner le niveau difficile 5 fois pour déverrouiller ce thème.\nVotre score est "},
};

TEST_F(LanguageTest, ExactEnglishTexts) {
    Choose("English");
    // The member is a std::string, so this compares characters and not pointers. The field name
    // serves only to identify the row in a failure message.
    for (const Exact& e : kExact) EXPECT_EQ(texts.*e.member, e.english) << e.field;
}

TEST_F(LanguageTest, ExactFrenchTexts) {
    Choose("French");
    for (const Exact& e : kExact) EXPECT_EQ(texts.*e.member, e.french) << e.field;
}

// The level is recognised by its text, so the three must differ in each language.
TEST_F(LanguageTest, LevelTextsDifferWithinEachLanguage) {
    for (const char* language : {"English", "French"}) {
        Choose(language);
        // A set drops duplicates: if French gave both tv_easy and tv_medium "Facile", it would
        // hold two texts and the check would fail.
        std::set<std::string> levels{texts.tv_easy, texts.tv_medium, texts.tv_hard};
        EXPECT_EQ(levels.size(), 3u) << language;
    }
}

// --- Other languages ------------------------------------------------------------------------

class OtherLanguageTest : public LanguageTest, public ::testing::WithParamInterface<const char*> {};

// An unrecognised language differs from a recognised one in two ways: no field changes, and the
// "System language" line is not logged.
TEST_P(OtherLanguageTest, KeepsTheSceneTextsAndLogsNothing) {
    Choose(GetParam());
    ExpectSceneTexts();
    EXPECT_TRUE(rt.log.lines().empty());
}

// Recognition takes the whole name. "English (United Kingdom)" starts with a known name, "
// English" has a leading space and "Français" is French's own name for itself, yet none of them
// may match.
INSTANTIATE_TEST_SUITE_P(NotEnglishOrFrench, OtherLanguageTest,
                         ::testing::Values("German", "English (United Kingdom)", "", " English",
                                           "en", "Français"));

// --- Operations -----------------------------------------------------------------------------

TEST_F(LanguageTest, ChoiceIsReachableByItsOperationName) {
    vx::OperationRegistry ops;
    LanguageManager::Register(ops);
    const vx::Operation* op = ops.Find("LanguageManager.AutoTranslateGameLanguage");
    // ASSERT leaves the test here if the name is not registered, before op is dereferenced below.
    ASSERT_NE(op, nullptr);
    device.language = "French";
    op->invoke(texts, vx::CallArg{});
    // "Normal" is the French text only. English would give "Medium" and an operation that did
    // nothing would leave "scene:tv_medium".
    EXPECT_EQ(texts.tv_medium, "Normal");
}

// --- The scene's own texts ------------------------------------------------------------------

nlohmann::json LoadSceneTexts() {
    std::ifstream in(VX_SOURCE_DIR "/scripts/scene_data/language_texts.json");
    // A file that can't be opened becomes a JSON null. Malformed content becomes a discarded
    // value, because the last argument of parse turns exceptions off. Neither is an object, so the
    // callers' single is_object() check covers both.
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// The scene must give every text field a text (binding fails otherwise) and nothing else.
TEST(LanguageSceneTexts, GiveEveryFieldAText) {
    nlohmann::json j = LoadSceneTexts();
    ASSERT_TRUE(j.is_object());
    std::set<std::string> fields, given;
    for (const auto& t : LanguageManager::TextFields()) fields.insert(t.name);
    for (const auto& [name, text] : j.items()) {
        given.insert(name);
        // Has to stop the test, since get<std::string>() on the next line throws for a value that
        // is not a string.
        ASSERT_TRUE(text.is_string()) << name;
        EXPECT_FALSE(text.get<std::string>().empty()) << name;
    }
    // Comparing the two sets catches both directions: a field the scene gives no text, and a name
    // in the scene that matches no field.
    EXPECT_EQ(given, fields);
}

TEST(LanguageSceneTexts, LevelTextsDiffer) {
    nlohmann::json j = LoadSceneTexts();
    ASSERT_TRUE(j.is_object());
    // Absent fields share one default, so two missing levels would collapse into one entry and
    // fail the count.
    std::set<std::string> levels{j.value("tv_easy", ""), j.value("tv_medium", ""),
                                 j.value("tv_hard", "")};
    EXPECT_EQ(levels.size(), 3u);
}

// --- Labels ---------------------------------------------------------------------------------

// The text table plus a UITranstaleScript whose Labels are wired by hand.
class LabelTranslationTest : public LanguageTest,
                             public ::testing::WithParamInterface<const char*> {
  protected:
    LabelTranslationTest() {
        for (const auto& l : UITranstaleScript::LabelTexts()) {
            labels.push_back(std::make_unique<vx::Label>(l.name));
            // A marker that no field holds: a Label the copy misses still reads "before" and fails
            // its comparison.
            labels.back()->SetText("before");
            // The script gets a plain pointer while labels keeps ownership. Each Label has its own
            // heap allocation, so these pointers stay valid when the vector grows.
            script.*l.label = labels.back().get();
        }
    }
    UITranstaleScript script;
    std::vector<std::unique_ptr<vx::Label>> labels;
};

// The field a Label shows by the screens' naming: the field's name, bare or with "_txt" or
// "_txt_2"; the back buttons and the theme screen's title are named by their place instead.
std::string FieldShownBy(const std::string& label) {
    // Must come before the suffix rule, which would turn "bu_back_main_menu_txt" into
    // "bu_back_main_menu", and that is not the field meant here.
    if (label.starts_with("bu_back_")) return "bu_back";
    if (label == "tv_theme_title_txt") return "tv_theme";
    // "tv_medium_txt" gives "tv_medium" and "bu_exit_txt_2" gives "bu_exit". A name with neither
    // ending, such as "tv_bu_norate", is returned whole.
    for (std::string suffix : {"_txt_2", "_txt"})
        if (label.ends_with(suffix)) return label.substr(0, label.size() - suffix.size());
    return label;
}

// Returns a reference into texts, so the result is valid only as long as that object. A name
// without a field throws, which GoogleTest reports as a failure, so a Label that FieldShownBy()
// maps to nothing can't pass unnoticed.
const std::string& TextNamed(const LanguageManager& texts, const std::string& name) {
    for (const auto& t : LanguageManager::TextFields())
        if (name == t.name) return texts.*t.field;
    throw std::out_of_range("no text field " + name);
}

TEST_P(LabelTranslationTest, StartFillsEveryLabelFromItsField) {
    device.language = GetParam();
    // Start() alone has to choose the language and then fill the Labels. The test never hands
    // script to texts, and it does not call the copy itself. With "German" the Labels must show
    // the fixture's scene texts.
    texts.Start();
    for (const auto& l : UITranstaleScript::LabelTexts()) {
        const vx::Label* label = script.*l.label;
        EXPECT_EQ(label->text(), TextNamed(texts, FieldShownBy(label->name()))) << l.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelTranslationTest,
                         ::testing::Values("English", "French", "German"));

// As a TEST_F this runs once and has no parameter, although the fixture can carry one, so
// GetParam() must not be called here.
TEST_F(LabelTranslationTest, FrenchBackButtonsAllReadRetour) {
    Choose("French");
    script.AutoTranslateUIElements();
    vx::Label* UITranstaleScript::*const backs[] = {
        &UITranstaleScript::bu_back_txt,           &UITranstaleScript::bu_back_txt_2,
        &UITranstaleScript::bu_back_main_menu_txt, &UITranstaleScript::bu_back_menu_txt,
        &UITranstaleScript::bu_back_setting_txt,   &UITranstaleScript::bu_back_score_txt,
        &UITranstaleScript::bu_back_game_txt};
    // The first dereference picks the script's pointer and the second reaches the Label it points
    // to.
    for (auto back : backs) EXPECT_EQ((script.*back)->text(), "Retour") << (script.*back)->name();
}

// Labels named after their own fields and the shared texts read the field they are meant to.
TEST_F(LabelTranslationTest, FrenchLabelsShowTheirOwnField) {
    Choose("French");
    script.AutoTranslateUIElements();
    // The expected texts are written out rather than looked up through FieldShownBy(), so a
    // mistake in that helper's naming rules can't hide a wrong Label.
    EXPECT_EQ(script.tv_title_reward->text(), "Récompense");
    EXPECT_EQ(script.tv_bu_norate->text(), "Peut-être plus tard");
    EXPECT_EQ(script.if_enter_name_txt_2->text(), "> entrez votre nom");
    EXPECT_EQ(script.tv_theme_title_txt->text(), "Thèmes");
    EXPECT_EQ(script.bu_exit_txt_2->text(), "Partir");
    EXPECT_EQ(script.tv_medium_txt->text(), "Normal");
    EXPECT_EQ(script.tv_equal_msg_txt->text(), "Égalité !");
}

TEST_F(LabelTranslationTest, CopyIsReachableByItsOperationName) {
    vx::OperationRegistry ops;
    UITranstaleScript::Register(ops);
    const vx::Operation* op = ops.Find("UITranstaleScript.AutoTranslateUIElements");
    ASSERT_NE(op, nullptr);
    op->invoke(script, vx::CallArg{});
    // No language was chosen, so the copy takes what the field holds at that moment,
    // "scene:tv_hard", in place of "before".
    EXPECT_EQ(script.tv_hard_txt->text(), SceneText("tv_hard"));
}

}  // namespace
