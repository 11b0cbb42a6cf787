// Fields that limit what the user types: typing and pasting are held to the field's characters,
// text the program sets is not, and such text can still be edited around.
#include "fixture.h"
#include "ui/ui_private.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {
struct Typing : UiTest {
    UIW_WINDOW* window = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        window = new UIW_WINDOW("TYPING");
        UI_WINDOW_OBJECT::windowManager->Add(window);
    }
    UIW_STRING* Field(const char* name) { return window->Get<UIW_STRING>(name); }
    QLineEdit* Line(const char* name) { return static_cast<QLineEdit*>(Field(name)->Widget()); }
};

TEST_F(Typing, OnlyTheFieldsCharactersCanBeTyped) {
    ASSERT_NE(Line("PIN")->validator(), nullptr);
    QTest::keyClicks(Line("PIN"), "1a:2;*#3 4");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1234");
    QTest::keyClicks(Line("PLAIN"), "1a:2");
    EXPECT_STREQ(Field("PLAIN")->DataGet(), "1a:2"); // a field without the property takes all
}

TEST_F(Typing, TextSetByTheProgramIsKeptAndCanBeEditedAround) {
    Field("PIN")->DataSet("1:;2");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;2");
    QLineEdit* pin = Line("PIN");
    pin->setCursorPosition(4);
    QTest::keyClick(pin, Qt::Key_Backspace);
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;");
    QTest::keyClicks(pin, "x7");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;7");
    // Typing over a selected ":" with a digit replaces it; with a letter it changes nothing.
    pin->setSelection(1, 1);
    QTest::keyClicks(pin, "b");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;7");
    pin->setSelection(1, 1);
    QTest::keyClicks(pin, "5");
    EXPECT_STREQ(Field("PIN")->DataGet(), "15;7");
}

TEST_F(Typing, PastedTextIsHeldToTheFieldsCharacters) {
    QLineEdit* pin = Line("PIN");
    QApplication::clipboard()->setText(QStringLiteral("12#4"));
    pin->paste();
    EXPECT_STREQ(Field("PIN")->DataGet(), "");
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    pin->paste();
    EXPECT_STREQ(Field("PIN")->DataGet(), "1234");
}

// A field with a form: what would break it is refused where it is typed or pasted, the rest of
// the text stays; deleting is always possible, and the program's text is not held to the form.
TEST_F(Typing, TypingKeepsTheFieldsForm) {
    QLineEdit* amount = Line("AMOUNT");
    QTest::keyClicks(amount, "1a2,3.45678");
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12,34");
    amount->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1.2.3"));
    amount->paste();
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12,34");
    QApplication::clipboard()->setText(QStringLiteral("7.5"));
    amount->paste();
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "7.5");

    Field("AMOUNT")->DataSet("12345.678");
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12345.678");
    amount->setCursorPosition(9);
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12345.67");
    QTest::keyClicks(amount, "9");
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12345.67");
}
} // namespace

namespace {
// A multi-line field keeps each line end the program gave it in its own form through an edit:
// those in what the texts share before and after the edit keep theirs, new ones take the typed
// form. `from` is where the field says the edit began.
TEST(LineEnds, EachLineEndKeepsItsFormThroughAnEdit) {
    using enum LINE_END;
    struct Case {
        const char* what;
        QString before;
        LINE_ENDS forms;
        QString after;
        qsizetype from;
        LINE_ENDS followed;
    };
    const Case cases[] = {
        {"a character typed", "a\nb\nc", {CR_LF, LF}, "a\nbx\nc", 3, {CR_LF, LF}},
        {"a line end typed between two", "a\nb", {LF}, "a\n\nb", 1, {CR_LF, LF}},
        {"the same, told later", "a\nb", {LF}, "a\n\nb", 2, {LF, CR_LF}},
        {"the first line end deleted", "a\n\nb", {CR_LF, LF}, "a\nb", 1, {LF}},
        {"the second line end deleted", "a\n\nb", {CR_LF, LF}, "a\nb", 2, {CR_LF}},
        {"a line deleted whole", "a\nb\nc\nd", {CR, LF, CR_LF}, "a\nc\nd", 2, {CR, CR_LF}},
        {"a selection over line ends replaced",
         "a\nb\nc",
         {CR, LF},
         "a\nX\nY\nc",
         1,
         {CR_LF, CR_LF, LF}},
        {"the change told from the start of its line",
         "a\nbc\nd",
         {CR, LF},
         "a\nbxc\nd",
         2,
         {CR, LF}},
        {"everything replaced", "a\nb", {LF}, "x\ny\nz", 0, {CR_LF, CR_LF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowLineEnds(c.before, c.forms, c.after, c.from, CR_LF), c.followed) << c.what;
}

// A text's line ends are read, counted and written back each in its own form.
TEST(LineEnds, MixedFormsAreCountedAndWrittenAsTheyAre) {
    const char* text = "a\r\nb\nc\rd\r\r\n";
    LINE_ENDS forms;
    const QString shown = FromAnsiLines(text, &forms);
    EXPECT_EQ(shown, QStringLiteral("a\nb\nc\nd\n\n"));
    EXPECT_EQ(forms, (LINE_ENDS{LINE_END::CR_LF, LINE_END::LF, LINE_END::CR, LINE_END::CR,
                                LINE_END::CR_LF}));
    EXPECT_EQ(ToAnsiLines(shown, forms, LINE_END::LF), text);
    EXPECT_EQ(LengthAsLines(shown, forms, LINE_END::LF), 11);
    EXPECT_EQ(LengthAsLines(shown, forms, LINE_END::LF, 1, 4), 4); // "\nb\n": CR LF, b, LF
    EXPECT_EQ(HeadAsLines(shown, 2, forms, LINE_END::LF), QStringLiteral("a"));
    EXPECT_EQ(HeadAsLines(shown, 5, forms, LINE_END::LF), QStringLiteral("a\nb\n"));
    EXPECT_EQ(ToAnsiLines(shown + QStringLiteral("\ne"), forms, LINE_END::LF),
              std::string(text) + "\ne");
    EXPECT_EQ(LineEndOf("x\ry\r\n"), LINE_END::CR);
    EXPECT_EQ(LineEndOf("xy"), LINE_END::CR_LF);
}
} // namespace
