// Controls: commands from user clicks only, selection in code, groups, texts, user functions.
#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
struct Controls : UiTest {
    RecordingWindow* window = nullptr;
    std::vector<std::pair<EVENT_TYPE, bool>> commands; // command and its box's state then

    void SetUp() override {
        UiTest::SetUp();
        window = new RecordingWindow("SETUP");
        window->handler = [this](RecordingWindow*, const UI_EVENT& e) -> EVENT_TYPE {
            if (e.type >= 10000) {
                auto* button = dynamic_cast<UIW_BUTTON*>(e.object);
                commands.emplace_back(e.type, button && button->IsSelected());
                return e.type;
            }
            return S_UNKNOWN;
        };
        UI_WINDOW_OBJECT::windowManager->Add(window);
    }
    UIW_BUTTON* Button(const char* name) { return window->Get<UIW_BUTTON>(name); }
    // On the indicator: radio buttons and check boxes take clicks on their box and text only.
    void Click(const char* name) {
        QWidget* w = Button(name)->Widget();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
};

TEST_F(Controls, CodeChangesSendNothingClicksSendAfterTheToggle) {
    Button("EXT21")->SetSelected(true);
    Button("EXT21")->SetSelected(false);
    Button("RADIO_A")->SetSelected(true);
    EXPECT_TRUE(commands.empty());
    Click("EXT21");
    Click("EXT21");
    Click("RADIO_B");
    EXPECT_EQ(commands, (std::vector<std::pair<EVENT_TYPE, bool>>{
                            {10082, true}, {10082, false}, {10204, true}}));
    EXPECT_FALSE(Button("RADIO_A")->IsSelected()); // one choice among radio siblings
}

TEST_F(Controls, RadioButtonsCanAllBeDeselectedInCode) {
    Click("RADIO_A");
    Click("RADIO_A"); // a click on the chosen one keeps it chosen
    EXPECT_TRUE(Button("RADIO_A")->IsSelected());
    Button("RADIO_A")->SetSelected(false);
    EXPECT_FALSE(Button("RADIO_A")->IsSelected());
    EXPECT_FALSE(Button("RADIO_B")->IsSelected());
    Button("RADIO_A")->SetSelected(true);
    Button("RADIO_B")->SetSelected(true); // code keeps what it sets, exclusivity is the user's
    EXPECT_TRUE(Button("RADIO_A")->IsSelected());
}

TEST_F(Controls, GroupSwitchedFromManyChoicesToOne) {
    auto* key = window->Get<UIW_GROUP>("KEY1");
    EXPECT_FALSE(key->IsSingleChoice());
    Click("EXT21");
    Click("EXT22");
    EXPECT_TRUE(Button("EXT21")->IsSelected());
    EXPECT_TRUE(Button("EXT22")->IsSelected());
    key->SetSingleChoice(true);
    Click("EXT23");
    EXPECT_FALSE(Button("EXT21")->IsSelected());
    EXPECT_FALSE(Button("EXT22")->IsSelected());
    EXPECT_TRUE(Button("EXT23")->IsSelected());
}

TEST_F(Controls, GreyedControlsKeepTheirStateAndTakeNoClick) {
    auto* key = window->Get<UIW_GROUP>("KEY1");
    Button("EXT21")->SetSelected(true);
    key->SetSelectable(false);
    EXPECT_FALSE(key->IsSelectable());
    EXPECT_TRUE(Button("EXT21")->IsSelected());
    Button("EXT22")->SetSelected(true); // set in code while greyed
    EXPECT_TRUE(Button("EXT22")->IsSelected());
    Click("EXT21");
    EXPECT_TRUE(commands.empty());
    key->SetSelectable(true);
    EXPECT_TRUE(key->IsSelectable());
}

TEST_F(Controls, TextsCrossAsWindows1252PlainText) {
    auto* name = window->Get<UIW_STRING>("FLD_NAME");
    name->DataSet("Gr\xfc\xdf\x65 \x80 <b>x</b>");
    EXPECT_EQ(static_cast<QLineEdit*>(name->Widget())->text(),
              QString::fromUtf8("Grüße € <b>x</b>"));
    EXPECT_STREQ(name->DataGet(), "Gr\xfc\xdf\x65 \x80 <b>x</b>");
    static_cast<QLineEdit*>(name->Widget())->setText(QString::fromUtf8("a\u4e2db")); // not in 1252
    EXPECT_STREQ(name->DataGet(), "a?b");
    name->DataSet("123456789012345678901234"); // the stored maximum length is 20
    EXPECT_STREQ(name->DataGet(), "12345678901234567890");
    EXPECT_EQ(name->MaxLength(), 20);

    auto* ok = Button("BTN_OK");
    ok->DataSet("Tom & Jerry");
    EXPECT_STREQ(ok->DataGet(), "Tom & Jerry");
    EXPECT_EQ(static_cast<QAbstractButton*>(ok->Widget())->text(), "Tom && Jerry");

    auto* prompt = window->Get<UIW_PROMPT>("P_C");
    prompt->DataSet("<b>21</b>");
    EXPECT_EQ(static_cast<QLabel*>(prompt->Widget())->textFormat(), Qt::PlainText);
    EXPECT_STREQ(prompt->DataGet(), "<b>21</b>");

    auto* notes = window->Get<UIW_TEXT>("NOTES");
    notes->DataSet("one\r\ntwo\xe9");
    EXPECT_STREQ(notes->DataGet(), "one\r\ntwo\xe9");
}

// A long data text on an eliding button shows as much as fits and never widens the window; the
// program still reads the whole text, and the tool tip shows it.
TEST_F(Controls, ElidingButtonShowsWhatFitsAndKeepsTheWholeText) {
    auto* button = Button("BTN_ELIDE");
    auto* widget = static_cast<QAbstractButton*>(button->Widget());
    const QSize before = window->Widget()->sizeHint();
    const char* longName = "Reception & front office WWWWWWW"; // 32 characters
    button->DataSet(longName);
    EXPECT_STREQ(button->DataGet(), longName);
    EXPECT_EQ(window->Widget()->sizeHint(), before);
    QString shown = widget->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.contains("&&")) << "no mnemonic";
    shown.replace("&&", "&");
    EXPECT_LT(widget->fontMetrics().horizontalAdvance(shown), widget->width());
    EXPECT_EQ(widget->toolTip(), QString::fromLatin1(longName));

    button->DataSet("Hall");
    EXPECT_EQ(widget->text(), "Hall");
    EXPECT_EQ(widget->toolTip(), "A name");
    EXPECT_STREQ(button->DataGet(), "Hall");
}

TEST_F(Controls, IntegerFieldKeepsItsRange) {
    auto* rings = window->Get<UIW_INTEGER>("RINGS");
    rings->DataSet(1);
    EXPECT_EQ(rings->DataGet(), 3);
    rings->DataSet(7);
    EXPECT_EQ(rings->DataGet(), 7);
    EXPECT_EQ(rings->Maximum(), 20);
}

TEST_F(Controls, BitmapCopiesFromButtonToButton) {
    auto* ok = Button("BTN_OK");
    auto* help = Button("BTN_HELP");
    EXPECT_EQ(help->BitmapGet(), nullptr);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    static_cast<QAbstractButton*>(ok->Widget())->setIcon(QIcon(red));
    help->BitmapSet(ok->BitmapGet());
    EXPECT_FALSE(static_cast<QAbstractButton*>(help->Widget())->icon().isNull());
}

// ---- User functions ----------------------------------------------------------------------
using UserFunctions = Controls;

TEST_F(UserFunctions, EnterCallsTheFunctionOnceAndClicksNoDefaultButton) {
    QWidget* field = window->Get("FLD_NAME")->Widget();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(userCalls.size(), 1u);
    EXPECT_EQ(userCalls[0].field, "FLD_NAME");
    EXPECT_EQ(userCalls[0].code, L_SELECT);
    EXPECT_TRUE(commands.empty()); // the OK button stored as default does not fire
    ASSERT_FALSE(window->events.empty());
    EXPECT_EQ(window->events.back().type, L_SELECT); // the window saw the select first
}

TEST_F(UserFunctions, TheWindowCanRefuseTheSelect) {
    window->handler = [](RecordingWindow*, const UI_EVENT& e) {
        return e.type == L_SELECT ? L_CANCEL : S_UNKNOWN;
    };
    QTest::keyClick(window->Get("FLD_NAME")->Widget(), Qt::Key_Return);
    EXPECT_TRUE(userCalls.empty());
}

TEST_F(UserFunctions, LeavingAFieldCallsMinus13) {
    QApplication::setActiveWindow(window->Widget());
    QWidget* name = window->Get("FLD_NAME")->Widget();
    name->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(name->hasFocus());
    window->Get("FLD_SECRET")->Widget()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(userCalls.size(), 1u);
    EXPECT_EQ(userCalls[0].code, S_NON_CURRENT);
    EXPECT_EQ(userCalls[0].field, "FLD_NAME");
}

TEST_F(UserFunctions, AWindowBeingDestroyedGetsNoCall) {
    QApplication::setActiveWindow(window->Widget());
    window->Get("FLD_NAME")->Widget()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(window->Get("FLD_NAME")->Widget()->hasFocus());
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
    ui_test::Settle();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Count(), 0);
    EXPECT_TRUE(userCalls.empty());
}
} // namespace

namespace {
using Window = UiTest;

TEST_F(Window, FixedFontSlotCentringTopEdgeAndTitle) {
    UI_MSWINDOWS_DISPLAY::fontTable[3] = GetStockObject(ANSI_FIXED_FONT);
    UIW_WINDOW window("SETUP");
    auto* name = window.Get<UIW_STRING>("FLD_NAME");
    name->SetFont(3);
    EXPECT_TRUE(QFontInfo(name->Widget()->font()).fixedPitch());
    name->SetFont(0); // an empty slot: the default font again
    EXPECT_EQ(name->Widget()->font(), QFont());
    UI_MSWINDOWS_DISPLAY::fontTable[3] = nullptr;

    UI_WINDOW_OBJECT::windowManager->Center(&window);
    QRect screen = window.Widget()->screen()->availableGeometry();
    QPoint centre = window.Widget()->geometry().center();
    EXPECT_LE(std::abs(centre.x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(centre.y() - screen.center().y()), 1);
    int left = window.Widget()->x();
    QSize size = window.Widget()->size();
    window.MoveToTop();
    EXPECT_EQ(window.Widget()->y(), 0);
    EXPECT_EQ(window.Widget()->x(), left);
    EXPECT_EQ(window.Widget()->size(), size);
    window.RemoveTitle();
    EXPECT_TRUE(window.Widget()->windowFlags() & Qt::FramelessWindowHint);
}

// The picture file is looked for in the current directory: each test that writes one runs in a
// directory of its own, so tests run side by side never share the file.
class PictureDirectory {
public:
    PictureDirectory() : before(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~PictureDirectory() { QDir::setCurrent(before); }
    PictureDirectory(const PictureDirectory&) = delete;
    PictureDirectory& operator=(const PictureDirectory&) = delete;

private:
    QTemporaryDir dir;
    QString before;
};

TEST_F(Window, PictureFromBitmapFileOnlyWithItsSignature) {
    PictureDirectory here;
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save("pbxdesk_test_pic.bmp", "BMP"));
    UIW_WINDOW window("LOOKUP");
    auto* picture = new UIW_IMAGE(0, 0, 640, 480, "pbxdesk_test_pic");
    EXPECT_TRUE(picture->HasPicture());
    window.Add(picture);
    EXPECT_EQ(picture->parent, &window);
    EXPECT_GE(window.Widget()->width(), 640);
    EXPECT_EQ(picture->Widget()->geometry(), QRect(0, 0, 640, 480));
    QFile fake("pbxdesk_test_pic.bmp"); // a PNG under the bitmap's name: no picture
    ASSERT_TRUE(fake.remove());
    ASSERT_TRUE(red.save("pbxdesk_test_pic.bmp", "PNG"));
    UIW_IMAGE none(0, 0, 10, 10, "pbxdesk_test_pic");
    EXPECT_FALSE(none.HasPicture());
}

// A 2 x 2 Windows bitmap: `bits` per pixel (8 with a palette of `colours` entries), no
// compression unless given, rows stored top first when `topDown`. Stored rows, top first:
// red, white / blue, green; at 8 bits the indices are 0, 1 / 1, 5 into red, white.
QByteArray TwoByTwo(int bits, bool topDown, int colours = 2, quint32 compression = 0) {
    QByteArray b;
    auto le = [&b](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const int stride = (2 * bits + 31) / 32 * 4;
    const int palette = bits == 8 ? 4 * colours : 0;
    b.append("BM");
    le(54 + palette + 2 * stride, 4);
    le(0, 4);
    le(54 + palette, 4);
    le(40, 4);
    le(2, 4);
    le(topDown ? quint32(-2) : 2u, 4);
    le(1, 2);
    le(bits, 2);
    le(compression, 4);
    le(2 * stride, 4);
    le(2835, 4);
    le(2835, 4);
    le(bits == 8 ? colours : 0, 4);
    le(0, 4);
    const QRgb rows[2][2] = {{qRgb(255, 0, 0), qRgb(255, 255, 255)},
                             {qRgb(0, 0, 255), qRgb(0, 255, 0)}};
    const int indices[2][2] = {{0, 1}, {1, 5}};
    if (bits == 8) {
        le(0x00FF0000, 4); // red as blue, green, red, 0
        le(0x00FFFFFF, 4);
        for (int c = 2; c < colours; ++c)
            le(0, 4);
    }
    for (int r = 0; r < 2; ++r) {
        const int stored = topDown ? r : 1 - r; // bottom-up files store the bottom row first
        QByteArray row;
        for (int x = 0; x < 2; ++x) {
            const QRgb c = rows[stored][x];
            if (bits == 8)
                row.append(static_cast<char>(indices[stored][x]));
            else {
                row.append(static_cast<char>(qBlue(c)));
                row.append(static_cast<char>(qGreen(c)));
                row.append(static_cast<char>(qRed(c)));
                if (bits == 32)
                    row.append('\0');
            }
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        b.append(row);
    }
    return b;
}

// Pictures show the colours of their file, whatever the row order and depth; a file cut short
// or with an impossible palette gives no picture.
TEST_F(Window, BitmapPicturesShowTheirColours) {
    PictureDirectory here;
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255),
               green = qRgb(0, 255, 0), black = qRgb(0, 0, 0);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool picture;
        QRgb pixels[4]; // top left, top right, bottom left, bottom right
    };
    const Case cases[] = {
        {"24 bits, bottom up", TwoByTwo(24, false), true, {red, white, blue, green}},
        {"24 bits, top down", TwoByTwo(24, true), true, {red, white, blue, green}},
        {"32 bits", TwoByTwo(32, false), true, {red, white, blue, green}},
        {"8 bits, index beyond the palette", TwoByTwo(8, false), true, {red, white, white, black}},
        {"8 bits, top down", TwoByTwo(8, true, 256), true, {red, white, white, black}},
        {"cut short", TwoByTwo(24, false).left(60), false, {}},
        {"palette larger than 256", TwoByTwo(8, false, 300), false, {}},
        // Compressed kinds go to Qt's own reader; only that it is read is checked.
        {"run-length coded", TwoByTwo(8, false, 2, 1), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file("pbxdesk_test_pic.bmp");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        UIW_IMAGE picture(0, 0, 2, 2, "pbxdesk_test_pic");
        EXPECT_EQ(picture.HasPicture(), c.picture);
        if (!c.picture || !picture.HasPicture() || c.pixels[0] == 0)
            continue;
        const QImage shown = picture.Widget()->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(2, 2));
        EXPECT_EQ(shown.pixel(0, 0), c.pixels[0]);
        EXPECT_EQ(shown.pixel(1, 0), c.pixels[1]);
        EXPECT_EQ(shown.pixel(0, 1), c.pixels[2]);
        EXPECT_EQ(shown.pixel(1, 1), c.pixels[3]);
    }
}

TEST_F(Window, AClickInAnotherHeldWindowBringsItToTheFrontFirst) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT");
    auto* other = new RecordingWindow("LOOKUP"); // neither is modal
    wm->Add(front);
    wm->Add(other);
    UIW_WINDOW* frontAtCommand = nullptr;
    front->handler = [&](RecordingWindow*, const UI_EVENT& e) {
        if (e.type == 10007)
            frontAtCommand = wm->Front();
        return S_UNKNOWN;
    };
    QTest::mouseClick(front->Get("BTN_OPEN")->Widget(), Qt::LeftButton);
    EXPECT_EQ(frontAtCommand, front);
    EXPECT_EQ(wm->Front(), front);
}

TEST_F(Window, WaitCursorUntilTheLoopIsIdle) {
    UI_EVENT_MANAGER* events = UI_WINDOW_OBJECT::eventManager;
    events->WaitCursor();
    events->WaitCursor(); // one cursor, however many ask
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    auto* window = new RecordingWindow("FRONT");
    UI_WINDOW_OBJECT::windowManager->Add(window);
    events->Put(UI_EVENT(L_EXIT));
    QTimer::singleShot(0, [] {}); // something for the loop to wait for
    testApplication->Control();   // ends at once: the queue holds the exit
    EXPECT_TRUE(events->IsWaiting());
    QTimer::singleShot(50, [] { UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE)); });
    EXPECT_EQ(testApplication->Control(), S_CLOSE);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(events->IsWaiting());
}
} // namespace
