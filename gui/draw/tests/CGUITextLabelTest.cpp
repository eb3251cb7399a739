/*
 * Checks that a text label follows its source: a change notification makes it resize to the text,
 * as far as auto width and auto height are on, and ask for a redraw. The test starts with both on,
 * then turns off width and finally height.
 */
#include "gui/draw/CGUITextLabel.h"

#include "core/CListenerList.h"
#include "core/IListener.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct TextSource : ITextSource
{
    const char* GetText() const override { return text.c_str(); }
    INotifier& GetChangeNotifier() override { return listeners; }
    void Set(const char* value)
    {
        text = value;
        // The text is stored first, so a listener that calls GetText during the notification reads
        // the new value.
        listeners.Trigger();
    }
    std::string text;
    CListenerList listeners;
};

struct Counter : IListener
{
    void OnNotify() override { ++count; }
    int count = 0;
};

TEST(CGUITextLabel, SizesItselfToItsText)
{
    TextSource source;
    CGUITextLabel label(source);
    Counter redraws;
    label.GetRedrawNotifier().AddListener(&redraws);
    label.GetFont().SetFaceName("DejaVu Sans");
    label.GetFont().SetHeight(-12);

    source.Set("a few words of text");
    EXPECT_EQ(redraws.count, 1);
    const SGUISize line = label.GetSize();
    EXPECT_GT(line.width, 60);
    EXPECT_GT(line.height, 8);

    // Auto width ignores word breaks: one line, however narrow the label was.
    label.GetFormat().flags = STextFormat::WORD_BREAK;
    label.SetSize(SGUISize{30, 5});
    label.AutoSize();
    EXPECT_EQ(label.GetSize().width, line.width);

    // Only auto height: the width stays and the text wraps within it.
    label.SetAutoWidth(false);
    label.SetSize(SGUISize{50, 5});
    label.AutoSize();
    EXPECT_LE(label.GetSize().width, 50);
    EXPECT_GT(label.GetSize().height, 2 * line.height);

    label.SetAutoHeight(false);
    label.SetSize(SGUISize{50, 5});
    source.Set("other");
    EXPECT_EQ(label.GetSize(), (SGUISize{50, 5}));
    label.SetTextColor(SRGBColor{1, 1, 1});
    label.SetTextColor(SRGBColor{1, 1, 1});
    // One redraw for each of the two texts and one for the new colour; setting the same colour
    // again adds none.
    EXPECT_EQ(redraws.count, 3);
    // redraws is destroyed before label, which must not keep a pointer to it.
    label.GetRedrawNotifier().RemoveListener(&redraws);
}

} // namespace
