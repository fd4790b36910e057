/*
 * Shows the workspace library service's online script catalogue in a single-selection list and
 * offers commands on its entries. Refresh rebuilds the whole model from
 * LibraryService::ListScripts and keeps the fetched entries in entries_, with each row's entry Id
 * on its first cell. Selected uses that Id to map the selected row back to its entry, and Refresh
 * reselects the previously chosen entry. Reading waits for SetReady and for the panel being
 * switched on and visible: SetOn, SetReady, the filter box and a deferred read from showEvent lead
 * to Refresh. Download, delete and rate refresh when the service reports success; publish and
 * replace refresh after their dialog is accepted.
 */
#include "tabs/ScriptLibraryPanel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "GuiText.h"
#include "ListLayout.h"
#include "QtUiHooks.h"
#include "ToolStrip.h"
#include "dialogs/ScriptPublishDialog.h"
#include "dialogs/ScriptRatesDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";
constexpr const char* kOnKey = "ScriptLibraryOn";
// The view settings keep whether the panel is on and which filter is chosen.
constexpr const char* kFilterKey = "ScriptLibraryFilter";
constexpr int kDefaultFilter = 2;  // all but the hidden ones

// The order here must match the captions and widths arrays in the constructor; kColumns is their
// length, 13.
enum Column {
    kType,
    kTitle,
    kAuthor,
    kApp,
    kVersion,
    kLanguage,
    kCreated,
    kRating,
    kRates,
    kMyRate,
    kDownloads,
    kLast,
    kComments,
    kColumns
};

// The entry's Id, on the first cell of its row.
constexpr int kIdRole = Qt::UserRole + 1;

// The combo's items in this order. ListScripts receives the item's index minus one, so the first
// item sends -1 and the default 2 sends 1.
const i18n::TextId* const kFilters[] = {&texts::kLibScriptFilter0, &texts::kLibScriptFilter1, &texts::kLibScriptFilter2,
                                        &texts::kLibScriptFilter3, &texts::kLibScriptFilter4, &texts::kLibScriptFilter5,
                                        &texts::kLibScriptFilter6, &texts::kLibScriptFilter7};

// -1 marks an entry the person hid, and 0 means no own rating, shown as an empty cell; 4 shows as
// "4".
QString MyRatingText(int rating) {
    if (rating == -1) return Q(texts::kScriptHidden);
    return rating == 0 ? QString() : QString::number(rating);
}

// What publishing or replacing sends for an entry: its own values.
net::TScriptData DataOf(const net::TScriptInfo& entry) { return net::ScriptDataOf(entry); }

// Actions added to a widget cannot be null, so a real separator action stands where the menu list
// holds nullptr.
QAction* Separator(QObject* parent) {
    auto* s = new QAction(parent);
    s->setSeparator(true);
    return s;
}

}  // namespace

ScriptLibraryPanel::ScriptLibraryPanel(GuiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("ScriptLibraryPanel"));
    model_ = new QStandardItemModel(0, kColumns, this);
    const i18n::TextId* captions[kColumns] = {
        &texts::kScriptLibColType,    &texts::kScriptLibColTitle,     &texts::kScriptLibColAuthor,
        &texts::kScriptLibColApp,     &texts::kScriptLibColVersion,   &texts::kScriptLibColLanguage,
        &texts::kScriptLibColCreated, &texts::kScriptLibColRating,    &texts::kScriptLibColRates,
        &texts::kScriptLibColMyRate,  &texts::kScriptLibColDownloads, &texts::kScriptLibColLast,
        &texts::kScriptLibColComments};
    for (int c = 0; c < kColumns; ++c) model_->setHorizontalHeaderItem(c, new QStandardItem(Q(*captions[c])));
    view_ = NewRecordList(this, QStringLiteral("lvOnlineScripts"), model_, QAbstractItemView::SingleSelection);
    // Preset widths in pixels, in Column order; a caption wider than its preset widens the
    // section.
    const int widths[kColumns] = {60, 220, 120, 130, 60, 50, 140, 70, 60, 90, 70, 140, 260};
    QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < kColumns; ++c) header->resizeSection(c, std::max(widths[c], header->sectionSizeHint(c)));
    // The list keeps room for three rows below its header even when the splitter is dragged up.
    view_->setMinimumHeight(view_->verticalHeader()->defaultSectionSize() * 3 + header->sizeHint().height());

    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("cbOnlineScriptsFilter"));
    filter_->setToolTip(Q(texts::kScriptLibraryFilterHint));
    filter_->setStatusTip(Q(texts::kScriptLibraryFilterHint));
    for (const i18n::TextId* f : kFilters) filter_->addItem(Q(*f));
    const int stored = ctx_.View.ReadInt(kForm, kFilterKey, kDefaultFilter);
    // A stored index outside the combo's range, such as 8 with eight items, falls back to 2.
    filter_->setCurrentIndex(stored >= 0 && stored < filter_->count() ? stored : kDefaultFilter);
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The combo reports -1 when it has no current item; that is neither stored nor read.
        if (index < 0) return;
        ctx_.View.WriteInt(kForm, kFilterKey, index);
        // The filter is always stored. The catalogue is read again only when the panel is on,
        // ready and idle, and otherwise the new filter applies at the next Refresh.
        if (on_ && ready_ && ctx_.Hooks.IsIdle()) Refresh();
    });

    BuildActions();
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateChecks();
        ctx_.Actions.UpdateAll();
    });

    // This is read after BuildActions because toggle_ is created there; with no stored value the
    // panel starts on.
    on_ = ctx_.View.ReadBool(kForm, kOnKey, true);
    toggle_->setChecked(on_);
    setVisible(on_);
}

QList<QAction*> ScriptLibraryPanel::MenuActions() const { return {toggle_, menu_->menuAction()}; }

void ScriptLibraryPanel::BuildActions() {
    ActionList& a = ctx_.Actions;
    toggle_ = a.Add("ScriptLibrary", Q(texts::kScriptLibrary), QKeySequence(Qt::CTRL | Qt::Key_L),
                    Q(texts::kScriptLibrary), nullptr, [this] { SetOn(!on_); });
    toggle_->setCheckable(true);

    auto selected = [this] { return on_ && Selected() != nullptr; };
    auto* refresh = a.Add(
        "ScriptLibraryRefresh", Q(texts::kScriptLibraryRefresh), {}, Q(texts::kScriptLibraryRefreshHint),
        [this] { return on_; }, [this] { Refresh(); });
    auto* download = a.Add(
        "ScriptLibraryDownload", Q(texts::kScriptLibraryDownload), {}, Q(texts::kScriptLibraryDownloadHint),
        [this] {
            const net::TScriptInfo* e = Selected();
            return on_ && e && e->Usable;
        },
        [this] { Download(); });
    auto* upload = a.Add(
        "ScriptLibraryUpload", Q(texts::kScriptLibraryUpload), {}, Q(texts::kScriptLibraryUploadHint),
        [this] { return on_ && available_ && ScenarioHasText(); },
        [this] {
            net::TScriptData fresh;
            // A new entry's data: the author name from the library settings, not universal,
            // public. Publish opens the dialog in publish mode with it.
            fresh.Id = -1;
            fresh.AuthorName = ctx_.Ws.Library().Settings().UserName;
            fresh.Universal = false;
            fresh.Public = true;
            Publish(fresh, false);
        });
    auto editable = [this] {
        const net::TScriptInfo* e = Selected();
        return on_ && e && e->Editable();
    };
    auto* replace = a.Add(
        "ScriptLibraryReplace", Q(texts::kScriptLibraryReplace), {}, Q(texts::kScriptLibraryReplaceHint),
        [this, editable] { return editable() && ScenarioHasText(); },
        [this] {
            if (const net::TScriptInfo* e = Selected()) Publish(DataOf(*e), true);
        });
    auto* del = a.Add("ScriptLibraryDelete", Q(texts::kScriptLibraryDelete), {}, Q(texts::kScriptLibraryDeleteHint),
                      editable, [this] { Delete(); });
    auto* view = a.Add("ScriptLibraryView", Q(texts::kScriptLibraryView), {}, Q(texts::kScriptLibraryViewHint),
                       selected, [this] { ViewEntry(); });
    auto* rates = a.Add("ScriptLibraryRates", Q(texts::kScriptLibraryRates), {}, Q(texts::kScriptLibraryRatesHint),
                        selected, [this] { ShowRates(); });
    // Rate(0) removes the own rating. It is enabled whenever MyRating is not 0, which includes the
    // hidden mark -1.
    rates_[0] = a.Add(
        "ScriptLibraryRate0", Q(texts::kScriptLibraryRate0), {}, Q(texts::kScriptLibraryRate0Hint),
        [this] {
            const net::TScriptInfo* e = Selected();
            return on_ && e && e->MyRating != 0;
        },
        [this] { Rate(0); });
    const i18n::TextId* rateCaptions[] = {&texts::kScriptLibraryRate1, &texts::kScriptLibraryRate2,
                                          &texts::kScriptLibraryRate3, &texts::kScriptLibraryRate4,
                                          &texts::kScriptLibraryRate5};
    for (int n = 1; n <= 5; ++n) {
        QAction* rate = a.Add("ScriptLibraryRate" + std::to_string(n), Q(*rateCaptions[n - 1]), {},
                              Q(Format(texts::kScriptLibraryRateHint, {n})), selected, [this, n] { Rate(n); });
        rate->setCheckable(true);
        // rates_[n] holds the command for rating n, so UpdateChecks can compare MyRating with the
        // index.
        rates_[static_cast<std::size_t>(n)] = rate;
    }
    hide_ = a.Add("ScriptLibraryHide", Q(texts::kScriptLibraryHide), {}, Q(texts::kScriptLibraryHideHint), selected,
                  [this] {
                      // Hidden already: the same command shows it again.
                      if (const net::TScriptInfo* e = Selected()) Rate(e->MyRating == -1 ? 0 : -1);
                  });
    hide_->setCheckable(true);
    download->setIconText(Q(texts::kScriptLibraryDownloadIcon));
    view->setIconText(Q(texts::kScriptLibraryViewIcon));
    rates->setIconText(Q(texts::kScriptLibraryRatesIcon));

    // Ratings 1 to 5 come before the command that removes the rating; nullptr marks separators.
    const QList<QAction*> commands{refresh,   nullptr,   download,  upload,    replace,   del,
                                   nullptr,   view,      rates,     nullptr,   rates_[1], rates_[2],
                                   rates_[3], rates_[4], rates_[5], rates_[0], nullptr,   hide_};
    menu_ = new QMenu(Q(texts::kScriptLibraryMenu), this);
    menu_->setObjectName(QStringLiteral("ScriptLibraryMenu"));
    for (QAction* action : commands) {
        if (action)
            menu_->addAction(action);
        else
            menu_->addSeparator();
    }
    for (QAction* action : commands) view_->addAction(action ? action : Separator(view_));
    connect(view_, &QAbstractItemView::doubleClicked, this, [this, view] {
        // The enabled states are brought up to date first, so the double-click only opens the
        // entry when viewing is allowed for the new selection.
        ctx_.Actions.UpdateAll();
        if (view->isEnabled()) view->trigger();
    });

    auto* toolbar = new ToolStrip(this);
    toolbar->setObjectName(QStringLiteral("ScriptLibraryToolBar"));
    // The panel's name first: the list below is the catalogue's, not the scenario's.
    auto* caption = new QLabel(Q(texts::kScriptLibrary), toolbar);
    caption->setObjectName(QStringLiteral("ScriptLibraryCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setContentsMargins(4, 0, 6, 0);
    toolbar->AddGroup({}, {caption});
    toolbar->AddGroup({refresh}, {filter_});
    toolbar->AddGroup({download, upload, replace, del});
    toolbar->AddGroup({view, rates});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar);
    layout->addWidget(view_, 1);
}

void ScriptLibraryPanel::SetOn(bool on) {
    // The choice is stored and saved at once. Switching off only hides the panel, leaving the list
    // as it was.
    on_ = on;
    toggle_->setChecked(on);
    ctx_.View.WriteBool(kForm, kOnKey, on);
    ctx_.Ws.Settings().SaveView();
    if (!on) {
        hide();
        return;
    }
    // stale_ makes showEvent read the catalogue if the panel becomes visible only later, for
    // example when its tab is shown.
    stale_ = true;
    show();
    // Listeners such as the scenario tab resize the splitter on this signal before the list is
    // read.
    emit switchedOn();
    if (isVisible() && ready_) Refresh();
}

void ScriptLibraryPanel::SetReady() {
    ready_ = true;
    // Nothing is read before this call; a panel already on and visible reads now.
    if (on_ && isVisible()) Refresh();
}

void ScriptLibraryPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read once the panel is drawn, not while the tab switch is under way.
    if (stale_ && ready_) QTimer::singleShot(0, this, &ScriptLibraryPanel::ReadWhenIdle);
}

void ScriptLibraryPanel::ReadWhenIdle() {
    // The read is dropped if it already happened or the panel was switched off or hidden in the
    // meantime.
    if (!stale_ || !on_ || !isVisible()) return;
    // A long operation under way (the tab switch's own work, for one) ends first.
    if (!ctx_.Hooks.IsIdle()) {
        // It checks again every 100 ms until no other operation runs.
        QTimer::singleShot(100, this, &ScriptLibraryPanel::ReadWhenIdle);
        return;
    }
    Refresh();
}

bool ScriptLibraryPanel::ScenarioHasText() const { return !ctx_.Ws.Scenario().List().Empty(); }

const net::TScriptInfo* ScriptLibraryPanel::Selected() const {
    const QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return nullptr;
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty()) return nullptr;
    // The Id sits on the type cell. The "unavailable" row carries none, so Selected returns null
    // there and the entry commands stay disabled.
    const QVariant id = model_->item(rows.front().row(), kType)->data(kIdRole);
    if (!id.isValid()) return nullptr;
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const net::TScriptInfo& e) { return e.Id == id.toInt(); });
    // The pointer points into entries_, which the next Refresh clears; callers that call the
    // service first copy the entry.
    return it == entries_.end() ? nullptr : &*it;
}

void ScriptLibraryPanel::SelectId(int id) {
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QVariant value = model_->item(row, kType)->data(kIdRole);
        // Rows without an Id, or with another one, are skipped; an Id not in the list selects
        // nothing.
        if (!value.isValid() || value.toInt() != id) continue;
        view_->setCurrentIndex(model_->index(row, 0));
        view_->selectRow(row);
        view_->scrollTo(model_->index(row, 0));
        return;
    }
}

void ScriptLibraryPanel::Refresh() {
    const net::TScriptInfo* chosen = Selected();
    // 0 stands for no selection, so nothing is reselected afterwards.
    const int keep = chosen ? chosen->Id : 0;
    view_->clearSelection();
    // The spans go too, since the "unavailable" row spans every column.
    view_->clearSpans();
    model_->removeRows(0, model_->rowCount());
    entries_.clear();
    // available_ stays false until a list is read; it also gates the upload command.
    available_ = false;
    if (ready_) {
        // Only a read that actually runs clears stale_; before SetReady the panel keeps waiting
        // for one.
        stale_ = false;
        app::LibraryService& library = ctx_.Ws.Library();
        // Without a service address there is no catalogue to ask for.
        if (!library.Settings().Url.empty())
            if (auto rows = library.ListScripts(filter_->currentIndex() - 1)) {
                entries_ = std::move(*rows);
                available_ = true;
            }
    }
    if (!available_) {
        model_->appendRow(new QStandardItem(Q(texts::kScriptLibraryUnavailable)));
        // The notice row spans all columns so its text is not cut to the first column's width.
        view_->setSpan(0, 0, 1, kColumns);
    }
    const QBrush unusable = palette().brush(QPalette::Disabled, QPalette::Text);
    for (const net::TScriptInfo& e : entries_) {
        QList<QStandardItem*> row;
        for (int c = 0; c < kColumns; ++c) row << new QStandardItem();
        row[kType]->setText(Q(e.Mine ? texts::kScriptTypeMine : texts::kScriptTypeShared));
        row[kType]->setData(e.Id, kIdRole);
        row[kTitle]->setText(Q(e.Title));
        row[kAuthor]->setText(Q(e.OwnerName));
        row[kApp]->setText(e.Universal ? Q(texts::kScriptUniversal) : Q(e.AppName));
        row[kVersion]->setText(Q(e.AppVersion));
        row[kLanguage]->setText(LanguageName(e.OwnerLanguage));
        row[kCreated]->setText(Q(net::LocalTimeText(e.Created)));
        // Three decimals, e.g. an average of 4.25 shows as "4.250".
        row[kRating]->setText(Q(Format("%.3f", {e.RatingAvg})));
        row[kRates]->setText(QString::number(e.RatingCount));
        row[kMyRate]->setText(MyRatingText(e.MyRating));
        row[kDownloads]->setText(QString::number(e.Downloads));
        row[kLast]->setText(Q(net::LocalTimeText(e.LastDownload)));
        // simplified folds line breaks and runs of spaces into single spaces, so each comment fits
        // one row.
        row[kComments]->setText(Q(e.Description).simplified());
        for (int c : {kRating, kRates, kMyRate, kDownloads})
            row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // An entry made for another program cannot be downloaded here.
        for (QStandardItem* item : row)
            if (!e.Usable) item->setForeground(unusable);
        model_->appendRow(row);
    }
    // The previously chosen entry is selected again if it is still in the new list.
    if (keep != 0) SelectId(keep);
    UpdateChecks();
    ctx_.Actions.UpdateAll();
}

// At most one of the five rate checks, or the hide check, is set, matching MyRating; with nothing
// selected all are cleared.
void ScriptLibraryPanel::UpdateChecks() {
    const net::TScriptInfo* e = Selected();
    for (int n = 1; n <= 5; ++n) rates_[static_cast<std::size_t>(n)]->setChecked(e && e->MyRating == n);
    hide_->setChecked(e && e->MyRating == -1);
}

void ScriptLibraryPanel::Download() {
    const net::TScriptInfo* e = Selected();
    if (!e) return;
    // A copy, because the pointer into entries_ is not valid after the list is rebuilt.
    const net::TScriptInfo entry = *e;
    if (ctx_.Ws.Library().DownloadScript(entry, true)) Refresh();
}

void ScriptLibraryPanel::Publish(const net::TScriptData& script, bool replace) {
    ScriptPublishDialog dialog(ctx_, replace ? ScriptPublishDialog::Mode::Replace : ScriptPublishDialog::Mode::Publish,
                               window());
    dialog.LoadFrom(script);
    if (dialog.exec() != QDialog::Accepted) return;
    // After an accepted dialog the list is read again, and the entry the dialog reports as stored
    // is selected.
    Refresh();
    if (dialog.StoredId()) SelectId(*dialog.StoredId());
    UpdateChecks();
}

void ScriptLibraryPanel::ViewEntry() {
    const net::TScriptInfo* e = Selected();
    if (!e) return;
    ScriptPublishDialog dialog(ctx_, ScriptPublishDialog::Mode::View, window());
    dialog.LoadFrom(DataOf(*e));
    dialog.exec();
}

void ScriptLibraryPanel::ShowRates() {
    const net::TScriptInfo* e = Selected();
    if (!e) return;
    const net::TScriptInfo entry = *e;
    // With no result from the service no dialog opens.
    const auto rates = ctx_.Ws.Library().ScriptRatings(entry);
    if (!rates) return;
    ScriptRatesDialog dialog(*rates, window());
    // The entry's title is added to the dialog's own title.
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(": ") + Q(entry.Title));
    dialog.exec();
}

void ScriptLibraryPanel::Delete() {
    const net::TScriptInfo* e = Selected();
    if (!e) return;
    const net::TScriptInfo entry = *e;
    if (ctx_.Ws.Library().DeleteScript(entry, true)) Refresh();
}

void ScriptLibraryPanel::Rate(int value) {
    const net::TScriptInfo* e = Selected();
    if (!e) return;
    const net::TScriptInfo entry = *e;
    std::string comment;
    // Only ratings 1 to 5 ask for a comment; removing a rating (0) or hiding (-1) sends an empty
    // one.
    if (value >= 1) {
        QInputDialog ask(window());
        ask.setObjectName(QStringLiteral("RateComment"));
        ask.setWindowTitle(Q(texts::kScriptLibraryCommentCaption));
        ask.setLabelText(Q(texts::kScriptLibraryCommentPrompt));
        ask.setInputMode(QInputDialog::TextInput);
        ask.setOkButtonText(QStringLiteral("OK"));
        ask.setCancelButtonText(Q(texts::kGuiCancel));
        if (ask.exec() != QDialog::Accepted) {
            // A click on a checkable rate command has already toggled its check, so on cancel the
            // checks are set back from MyRating.
            UpdateChecks();
            return;
        }
        comment = S(ask.textValue().trimmed());
    }
    // On success the list is read again to show the new rating; on failure the checks are restored
    // from the unchanged entry.
    if (ctx_.Ws.Library().RateScript(entry, value, comment))
        Refresh();
    else
        UpdateChecks();
}

}  // namespace corvel::gui
