/*
 * Lays out the draft pane and keeps it in step with the view model in both directions. An edit in
 * one of the three metadata fields goes through draftEdited, which sends all three texts to the
 * model as one draft; the model's signals come back to showDraft, showAnalysis and showStatus,
 * which update the editors, the counts and the status line. The row builders set the member
 * pointers those methods use, so the constructor builds the rows first, then connects the model's
 * signals, then shows the current state once.
 */
#include "app/optimizer/OptimizerDraftView.hpp"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/design/DesignKit.hpp"
#include "app/design/FieldText.hpp"
#include "app/optimizer/OptimizerCoverageView.hpp"
#include "app/optimizer/OptimizerText.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Fixed widths for the captions and counts keep the editors of all rows aligned, whatever the
// length of a name or a number.
constexpr int kLabelWidth = 100;
constexpr int kCountWidth = 60;
constexpr int kBrandWidth = 240;
// The order of the rows on screen. Each value is also used as an index into rows_, which has three
// slots, so these enum values have to stay within 0 to 2.
constexpr MetadataField kFields[] = {MetadataField::title, MetadataField::subtitle, MetadataField::keywords};

// The secondary tone breaks out to the return below. Without a default branch, a compiler that
// checks enum switches can point out a tone added later.
Paint tonePaint(OptimizerText::Tone tone) {
    switch (tone) {
        case OptimizerText::Tone::green: return Paint::system(SystemColor::green);
        case OptimizerText::Tone::orange: return Paint::system(SystemColor::orange);
        case OptimizerText::Tone::red: return Paint::system(SystemColor::red);
        case OptimizerText::Tone::secondary: break;
    }
    return Paint::system(SystemColor::secondaryLabel);
}

QString toQString(const std::string& text) { return QString::fromStdString(text); }

void copyToClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

HazelCapsuleButton* capsule(const QString& title, HazelCapsuleButtonStyle::Prominence prominence, const char* name,
                            QWidget* parent) {
    auto* button =
        new HazelCapsuleButton(title, hazelCapsule(prominence, HazelCapsuleButtonStyle::Size::regular), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The keyword field: as tall as its text between two and four lines. Tab moves on, as from every
// other field: the keyword field holds no tabs.
class GrowingTextEdit : public QPlainTextEdit {
public:
    explicit GrowingTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The layout emits this when the laid-out text changes size, so the height follows the
        // text whether it was typed or set by the program.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitHeight(); });
        fitHeight();
    }

private:
    void fitHeight() {
        // The layout of a plain text document reports its height in lines, not pixels, which is
        // why it can be clamped to line counts and then multiplied by the line spacing. One line
        // still gets the room of two; seven lines get the room of four and the rest scrolls.
        const double lines = std::clamp(document()->documentLayout()->documentSize().height(), 2.0, 4.0);
        const double margins =
            2 * (document()->documentMargin() + frameWidth()) + contentsMargins().top() + contentsMargins().bottom();
        // Rounded up, so that a fraction of a pixel is not cut from the last line.
        setFixedHeight(int(std::ceil(lines * fontMetrics().lineSpacing() + margins)));
    }
};

}

OptimizerDraftView::OptimizerDraftView(OptimizerViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(titleRow());
    column->addWidget(brandRow());
    // The enum value travels as an int, and fieldRow casts it back.
    for (const auto field : kFields) column->addWidget(fieldRow(static_cast<int>(field)));
    status_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                           Paint::system(SystemColor::secondaryLabel), this);
    status_->setObjectName(QStringLiteral("optimizerStatus"));
    status_->setWordWrap(true);
    column->addWidget(status_);
    // This view connects to the model itself, so showAnalysis below deals with the character
    // counts only.
    column->addWidget(new OptimizerCoverageView(model_, this));
    column->addWidget(actionRow());
    // Takes up the spare height, so the rows stay together at the top of a tall pane.
    column->addStretch();

    connect(&model_, &OptimizerViewModel::draftChanged, this, &OptimizerDraftView::showDraft);
    connect(&model_, &OptimizerViewModel::analysisChanged, this, &OptimizerDraftView::showAnalysis);
    connect(&model_, &OptimizerViewModel::statusChanged, this, &OptimizerDraftView::showStatus);
    connect(&model_, &OptimizerViewModel::brandChanged, this, [this] {
        showFieldText(brand_, toQString(model_.brand()));
    });
    connect(&model_, &OptimizerViewModel::selectionChanged, this, [this] { tag_->setEnabled(model_.canTag()); });
    // Whether a candidate is included can change with the candidates or with the exclusions, so
    // both signals share this handler. Generate stays disabled while nothing is included.
    const auto showGenerate = [this] { generate_->setEnabled(model_.hasIncludedCandidates()); };
    connect(&model_, &OptimizerViewModel::candidatesChanged, this, showGenerate);
    connect(&model_, &OptimizerViewModel::excludedChanged, this, showGenerate);
    // The signals tell of later changes only; these calls show the state the model already has.
    // They need every row to be built, since they write to the editors, counts and buttons made
    // above.
    showGenerate();
    showFieldText(brand_, toQString(model_.brand()));
    showDraft();
    showAnalysis();
    showStatus();
    tag_->setEnabled(model_.canTag());
}

QWidget* OptimizerDraftView::titleRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(new KitLabel(QStringLiteral("App Store metadata"), rampFont(PalvenorType::Style::title3),
                                  Paint::system(SystemColor::label), row));
    auto* note = new KitLabel(QStringLiteral("Apple indexes the title, subtitle and keyword field together: each word "
                                             "only needs to appear once, and phrases in the title rank best."),
                              rampFont(PalvenorType::Style::footnote), Paint::system(SystemColor::secondaryLabel), row);
    note->setWordWrap(true);
    texts->addWidget(note);
    layout->addLayout(texts, 1);
    // Kept in a local because its state never changes here, unlike generate_, which the
    // constructor enables and disables.
    auto* reset = capsule(QStringLiteral("Reset to Current"), HazelCapsuleButtonStyle::Prominence::secondary,
                          "optimizerReset", row);
    layout->addWidget(reset);
    generate_ =
        capsule(QStringLiteral("Generate"), HazelCapsuleButtonStyle::Prominence::accent, "optimizerGenerate", row);
    layout->addWidget(generate_);
    connect(reset, &QAbstractButton::clicked, &model_, &OptimizerViewModel::resetToCurrent);
    connect(generate_, &QAbstractButton::clicked, &model_, &OptimizerViewModel::generate);
    return row;
}

QWidget* OptimizerDraftView::brandRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new KitLabel(QStringLiteral("Brand"), rampFont(PalvenorType::Style::body),
                               Paint::system(SystemColor::secondaryLabel), row);
    label->setFixedWidth(kLabelWidth);
    layout->addWidget(label);
    brand_ = new QLineEdit(row);
    brand_->setObjectName(QStringLiteral("optimizerBrand"));
    brand_->setPlaceholderText(QStringLiteral("App name to lead the title"));
    brand_->setAccessibleName(QStringLiteral("Brand"));
    brand_->setMaximumWidth(kBrandWidth);
    label->setBuddy(brand_);
    layout->addWidget(brand_);
    layout->addStretch();
    // Edits go to the model here; a brand set elsewhere comes back through the brandChanged
    // handler in the constructor.
    bindFieldText(brand_, [this](const QString& text) { model_.setBrand(text.toStdString()); });
    return row;
}

// Builds one row of caption, editor, count and copy button, and records its editor and count in
// rows_. The index is both the enum value and the slot, so it must be one of kFields.
QWidget* OptimizerDraftView::fieldRow(int index) {
    const auto field = static_cast<MetadataField>(index);
    const QString name = QString::fromUtf8(label(field));
    // Used for object names only, apart from the name the user sees. The title row gets
    // optimizerTitle, optimizerTitleCount and optimizerCopyTitle. Code that looks widgets up by
    // name depends on these.
    const QString key = field == MetadataField::title      ? QStringLiteral("Title")
                        : field == MetadataField::subtitle ? QStringLiteral("Subtitle")
                                                           : QStringLiteral("KeywordField");
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    auto* caption =
        new KitLabel(name, rampFont(PalvenorType::Style::body), Paint::system(SystemColor::secondaryLabel), row);
    caption->setFixedWidth(kLabelWidth);
    layout->addWidget(caption, 0, Qt::AlignTop);

    FieldRow& parts = rows_[static_cast<std::size_t>(index)];
    // The keyword field may wrap over several lines and needs a text edit; the title and subtitle
    // are single lines. The member pointers keep the concrete types, because their text is read
    // through different calls, while rows_ holds a plain widget.
    if (field == MetadataField::keywords) {
        keywordField_ = new GrowingTextEdit(row);
        keywordField_->setPlaceholderText(QStringLiteral("comma,separated,no,spaces"));
        keywordField_->setFont(rampFont(PalvenorType::Style::mono));
        connect(keywordField_, &QPlainTextEdit::textChanged, this, &OptimizerDraftView::draftEdited);
        parts.editor = keywordField_;
    } else {
        auto* edit = new QLineEdit(row);
        edit->setPlaceholderText(name);
        edit->setFont(rampFont(PalvenorType::Style::mono));
        // The text passed in is ignored, since draftEdited reads all three editors itself.
        bindFieldText(edit, [this](const QString&) { draftEdited(); });
        (field == MetadataField::title ? title_ : subtitle_) = edit;
        parts.editor = edit;
    }
    parts.editor->setObjectName(QStringLiteral("optimizer") + key);
    parts.editor->setAccessibleName(name);
    caption->setBuddy(parts.editor);
    layout->addWidget(parts.editor, 1);

    parts.count = new KitLabel(QString(), rampFont(PalvenorType::Style::callout, true),
                               Paint::system(SystemColor::secondaryLabel), row);
    parts.count->setObjectName(QStringLiteral("optimizer") + key + QStringLiteral("Count"));
    parts.count->setFixedWidth(kCountWidth);
    parts.count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(parts.count, 0, Qt::AlignTop);

    auto* copy = new HazelIconButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy ") + name,
                                     hazelIcon(22, std::nullopt, false), row);
    copy->setObjectName(QStringLiteral("optimizerCopy") + key);
    copy->setToolTip(plainToolTip(QStringLiteral("Copy ") + name));
    layout->addWidget(copy, 0, Qt::AlignTop);
    // Reads the model's draft at the moment of the click, not when the row is built. The field is
    // captured by value because it is a local of this method.
    connect(copy, &QAbstractButton::clicked, this,
            [this, field] { copyToClipboard(toQString(model_.draft().text(field))); });
    return row;
}

QWidget* OptimizerDraftView::actionRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* copyAll =
        capsule(QStringLiteral("Copy All"), HazelCapsuleButtonStyle::Prominence::secondary, "optimizerCopyAll", row);
    layout->addWidget(copyAll);
    // Kept as a member because it is enabled only while the model's canTag holds, which is checked
    // again at each selectionChanged.
    tag_ = capsule(QStringLiteral("Tag Keywords by Field"), HazelCapsuleButtonStyle::Prominence::secondary,
                   "optimizerTagByField", row);
    tag_->setToolTip(plainToolTip(QStringLiteral(
        "Adds Title / Subtitle / Keyword Field tags to tracked keywords based on where this draft covers them")));
    layout->addWidget(tag_);
    layout->addStretch();
    connect(copyAll, &QAbstractButton::clicked, this, [this] { copyToClipboard(toQString(model_.clipboardText())); });
    connect(tag_, &QAbstractButton::clicked, &model_, &OptimizerViewModel::tagKeywordsByField);
    return row;
}

// Sends the whole draft even when one field changed, so the model never has to merge a part. All
// three editors must exist by then, which holds because they are given text only after the rows
// are built.
void OptimizerDraftView::draftEdited() {
    model_.setDraft(
        {title_->text().toStdString(), subtitle_->text().toStdString(), keywordField_->toPlainText().toStdString()});
}

void OptimizerDraftView::showDraft() {
    const MetadataDraft& draft = model_.draft();
    // Only a change from elsewhere is written back, so the cursor stays where the user types.
    showFieldText(title_, toQString(draft.title));
    showFieldText(subtitle_, toQString(draft.subtitle));
    // Setting the text of a plain text edit moves its cursor to the start and drops its undo
    // history, so equal text is left alone.
    if (keywordField_->toPlainText().toStdString() != draft.keywordField) {
        // Without the blocker, setPlainText would emit textChanged and draftEdited would send the
        // draft back to the model in the middle of showing it. The field's height still follows,
        // because that signal comes from the document's layout and not from the blocked widget.
        const QSignalBlocker quiet(keywordField_);
        keywordField_->setPlainText(toQString(draft.keywordField));
    }
}

// The counts are taken from the analysis, not measured in the editors, so they change when a new
// analysis is announced rather than at the edit itself.
void OptimizerDraftView::showAnalysis() {
    const MetadataAnalysis& analysis = model_.analysis();
    for (const auto field : kFields) {
        const auto count = OptimizerText::characterCount(analysis, field);
        FieldRow& parts = rows_[static_cast<std::size_t>(field)];
        parts.count->setText(toQString(OptimizerText::countText(count, limit(field))));
        parts.count->setColor(tonePaint(OptimizerText::countTone(count, limit(field))).asText());
    }
}

void OptimizerDraftView::showStatus() {
    // A hidden label takes no room in the column. The text is emptied as well, so an old message
    // does not linger in it.
    status_->setVisible(model_.status().has_value());
    status_->setText(toQString(model_.status().value_or("")));
}

}
