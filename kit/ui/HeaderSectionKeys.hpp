#pragma once

#include <QObject>

class QHeaderView;

namespace palvenor {

// A sortable table's column headers without a mouse, as the desktop's own tables offer them: the
// header row is a stop of the Tab chain, Left and Right (Home and End) move between its shown
// sections, and Space or Return presses the section the keyboard is on as a click does. That
// section shows the focus ring and is announced to assistive technology as the focus.
class HeaderSectionKeys : public QObject {
    Q_OBJECT

public:
    // Every sortable header the application shows from now on, and column headers that sort
    // nothing take no clicks; the application does it at launch.
    static void install();

    // The section the keyboard is on; -1 for a header that takes no keys.
    static int currentSection(const QHeaderView* header);
    // Where that section is drawn, in the header's coordinates; empty when there is none.
    static QRect currentSectionRect(const QHeaderView* header);

    // Does what a click on the section does, scrolled into view first.
    static void press(QHeaderView* header, int logicalIndex);

Q_SIGNALS:
    // The section the keyboard is on changed, or moved on screen.
    void currentSectionMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HeaderSectionKeys(QHeaderView* header);
    static HeaderSectionKeys* of(const QHeaderView* header);
    static void follow(QHeaderView* header);

    QHeaderView* header() const;
    bool takesKeys() const;
    // The first shown section from the visual position on, going by `step`; else the current one.
    int shownSection(int visual, int step) const;
    void moveTo(int logicalIndex);
    void announce() const;

    int current_ = -1;
    friend class HeaderSectionWatch;
};

} // namespace palvenor
