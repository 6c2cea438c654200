// The filter dialog's own rules, and the filter at work in the window's transfers.
#include "app/DateTime.h"
#include "config/ConfigStores.h"
#include "config/TimeZone.h"
#include "local/LocalPane.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "transfer/TransferOperation.h"
#include "transfer/TransferService.h"
#include "transfer/UploadEngine.h"
#include "ui/TFilterForm.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"
#include "ui/WindowParts.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utime.h>

namespace {

// filter.ini is process-wide: each test starts without it and leaves none behind.
struct FilterStoreGuard {
    // std::filesystem::remove returns false without throwing when the file is absent, so a missing
    // filter.ini is not an error here.
    FilterStoreGuard() { std::filesystem::remove(FilterStore().Path()); }
    ~FilterStoreGuard() { std::filesystem::remove(FilterStore().Path()); }
};

// Delivers a synthetic FocusOut, so the field's leaving rules run without a real focus change. The
// reason matters: a tab counts as leaving, while an active-window change does not.
void Leave(QLineEdit* field, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(field, &event);
}

void Enter(QLineEdit* field) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &event);
}

// Matches the action text exactly. On a miss it records a non-fatal failure and returns null.
QAction* MenuItem(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions())
        if (action->text() == caption)
            return action;
    ADD_FAILURE() << "no menu item " << caption.toStdString();
    return nullptr;
}

// A filter as the transfer service makes it: with the set filter.ini holds.
TransferFilter StoredFilter() {
    TransferFilter filter;
    // With the guard having removed filter.ini, this loads the default set.
    filter.SetSettings(FilterSettings::Load(FilterStore()));
    return filter;
}

// The guard is declared first, so filter.ini is removed before StoredFilter reads it. The filter
// is declared before the form that is built from it.
class TFilterFormTest : public testing::Test {
protected:
    FilterStoreGuard store;
    UiScript ui;
    TransferFilter filter = StoredFilter();
    TFilterForm form{filter};
};

TEST_F(TFilterFormTest, DefaultsHintsAndEnablingRules) {
    EXPECT_EQ(form.windowTitle(), "File Transfer Filter");
    // By default the time zone reads "0.0", overwrite is checked, and every radio group has its
    // first button checked.
    EXPECT_EQ(form.editTZ->text(), "0.0");
    EXPECT_TRUE(form.cbOverwrite->isChecked());
    for (QButtonGroup* group : {form.mType, form.mDateType, form.mTZMethod, form.mCase})
        EXPECT_EQ(group->checkedId(), 0);
    EXPECT_EQ(form.editSizeLess->toolTip(), "Append 'k' for kilobytes, 'M' for megabytes, EG  13M or 100k");
    EXPECT_EQ(form.editTZ->toolTip(),
              "Enter the number of hours that the server is ahead, use neg values for behind, EG 5.5,  -2");
    EXPECT_EQ(form.editDateLater->toolTip(), "Insert date d/m/y");
    EXPECT_EQ(form.cbOverwrite->toolTip(), "Overwrite filtered files without prompting");
    EXPECT_TRUE(form.btnClose->isDefault());

    // Each option box and the widgets it enables.
    const std::pair<QCheckBox*, std::vector<QWidget*>> followers[] = {
        {form.cbFileMatch, {form.editMatchMask}},
        {form.cbFileDontMatch, {form.editDontMatchMask}},
        {form.cbSizeLess, {form.editSizeLess}},
        {form.cbSizeGreater, {form.editSizeGreater}},
        {form.cbWithExt, {form.editWithExt, form.btnWith}},
        {form.cbWithoutExt, {form.editWithoutExt, form.btnWithout}},
        {form.cbDate, {form.grpDate}},
        {form.cbCase, {form.grpCase}},
    };
    // Each box is clicked once and left checked, so the date checks that follow run with the date
    // and case groups enabled.
    for (const auto& [box, widgets] : followers) {
        for (QWidget* widget : widgets)
            EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
        box->click();
        for (QWidget* widget : widgets)
            EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    }
    // The two date boxes only for specified dates, each date field by its box; the hours only manual.
    EXPECT_FALSE(form.cbDateEarlier->isEnabled());
    // Specified dates enables both date boxes, yet each date field still waits for its own box.
    form.mDateType->button(FilterSettings::SpecifiedDates)->click();
    EXPECT_TRUE(form.cbDateEarlier->isEnabled());
    EXPECT_TRUE(form.cbDateLater->isEnabled());
    EXPECT_FALSE(form.editDateEarlier->isEnabled());
    form.cbDateEarlier->click();
    EXPECT_TRUE(form.editDateEarlier->isEnabled());
    EXPECT_FALSE(form.editDateLater->isEnabled());
    EXPECT_FALSE(form.editTZ->isEnabled());
    form.mTZMethod->button(FilterSettings::ManualZone)->click();
    EXPECT_TRUE(form.editTZ->isEnabled());
    // Leaving specified dates disables the date field again, even though its box stays checked.
    form.mDateType->button(FilterSettings::OlderFiles)->click();
    EXPECT_FALSE(form.editDateEarlier->isEnabled());
}

TEST_F(TFilterFormTest, LeavingAndEnteringFields) {
    // The size box is unchecked, so leaving the field produces no beep and no message.
    Leave(form.editSizeLess);  // switched off: left alone
    EXPECT_TRUE(ui.Events().empty());

    form.cbSizeLess->click();
    // Leaving trims the spaces and upper-cases the unit: " 100k " becomes "100K".
    form.editSizeLess->setText(" 100k ");
    Leave(form.editSizeLess);
    EXPECT_EQ(form.editSizeLess->text(), "100K");
    // Text that is not a size is kept as typed, and a single beep is the only event.
    form.editSizeLess->setText("lots");
    Leave(form.editSizeLess);
    EXPECT_EQ(form.editSizeLess->text(), "lots");
    ASSERT_EQ(ui.Events().size(), 1u);
    EXPECT_EQ(ui.Last().kind, UiScript::Kind::Beep);

    form.cbDate->click();
    form.mDateType->button(FilterSettings::SpecifiedDates)->click();
    form.cbDateLater->click();
    // The short date is expanded. Day 3 becomes 03, month 4 becomes 04, year 24 becomes 2024, and
    // 00 seconds are added.
    form.editDateLater->setText("3/4/24 9:05");
    Leave(form.editDateLater);
    EXPECT_EQ(form.editDateLater->text(), "03/04/2024 09:05:00");
    // April has no 31st, so the text stays as typed and two events follow: a beep, then the "Date
    // is invalid" box, three events in all.
    form.editDateLater->setText("31/4/2024");
    Leave(form.editDateLater);
    EXPECT_EQ(form.editDateLater->text(), "31/4/2024");
    ASSERT_EQ(ui.Events().size(), 3u);
    EXPECT_EQ(ui.Events()[1].kind, UiScript::Kind::Beep);
    EXPECT_EQ(ui.Last().kind, UiScript::Kind::Message);
    EXPECT_EQ(ui.Last().text, "Date is invalid");
    EXPECT_EQ(ui.Last().caption, "Error");
    // The error box takes the focus for a moment: that is no leaving.
    Leave(form.editDateLater, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(ui.Events().size(), 3u);

    form.editWithExt->setText("  zip;rar  ");
    // Entering the extension field trims it, while the match mask below is trimmed on leaving.
    Enter(form.editWithExt);
    EXPECT_EQ(form.editWithExt->text(), "zip;rar");
    form.cbFileMatch->click();
    form.editMatchMask->setText(" *.txt ");
    Leave(form.editMatchMask);
    EXPECT_EQ(form.editMatchMask->text(), "*.txt");
}

TEST_F(TFilterFormTest, StandardListsMenu) {
    // A stored "Picture" list replaces the built-in one of that name, since choosing it below
    // yields the stored text.
    FilterStore().WriteString("StdFilters", "Picture", "png;svg");
    form.show();  // the lists are read when the dialog shows
    form.cbWithExt->click();
    form.cbWithoutExt->click();

    form.btnWith->click();
    // Picking a list replaces the field's text rather than adding to it. The built-in archive list
    // keeps its trailing semicolon.
    MenuItem(form.mnuStdFilters, "Archive")->trigger();
    EXPECT_EQ(form.editWithExt->text(), "zip;rar;cab;lzh;ace;tar;");
    MenuItem(form.mnuStdFilters, "Picture")->trigger();
    EXPECT_EQ(form.editWithExt->text(), "png;svg");
    form.mnuStdFilters->hide();

    form.editWithExt->setText("c;h;cpp");
    form.btnWith->click();
    // "Save Current As" opens a submenu. Choosing Custom 1 writes the target field's text under
    // the key Custom1 in the StdFilters section.
    QMenu* saveAs = MenuItem(form.mnuStdFilters, "Save Current As")->menu();
    ASSERT_NE(saveAs, nullptr);
    MenuItem(saveAs, "Custom 1")->trigger();
    EXPECT_EQ(FilterStore().ReadString("StdFilters", "Custom1", ""), "c;h;cpp");
    form.mnuStdFilters->hide();

    // The other "..." acts on its own field.
    form.editWithoutExt->setText("old");
    // This "..." button makes the other field the menu's target, so Custom 1 and Clear change only
    // that field.
    form.btnWithout->click();
    MenuItem(form.mnuStdFilters, "Custom 1")->trigger();
    EXPECT_EQ(form.editWithoutExt->text(), "c;h;cpp");
    MenuItem(form.mnuStdFilters, "Clear")->trigger();
    EXPECT_EQ(form.editWithoutExt->text(), "");
    EXPECT_EQ(form.editWithExt->text(), "c;h;cpp");
    form.mnuStdFilters->hide();
    // No step in the menu test beeps or shows a message.
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(TFilterFormTest, ClosingSavesTheSetAndHandsItToTheFilter) {
    form.show();
    form.cbFileDontMatch->click();
    form.editDontMatchMask->setText(" *.tmp ");
    // The skip choice is stored as integer 1 under the key FilerType.
    form.mType->button(FilterSettings::SkipFile)->click();
    form.cbCase->click();
    form.mCase->button(FilterSettings::UpperCase)->click();
    form.cbOverwrite->click();
    form.btnClose->click();
    EXPECT_FALSE(form.isVisible());

    // The mask is stored trimmed, and the closed form hands its set to its filter: upper case, and
    // overwrite prompts kept.
    EXPECT_EQ(FilterStore().ReadString("Default", "MaskNo", ""), "*.tmp");
    EXPECT_EQ(FilterStore().ReadInteger("Default", "FilerType", -1), 1);
    EXPECT_TRUE(FilterStore().ReadBool("Default", "UseCase", false));
    EXPECT_FALSE(FilterStore().ReadBool("Default", "Overwrite", true));
    EXPECT_EQ(form.Filter().UploadNameCase(), "UPPERCASE");
    EXPECT_FALSE(form.Filter().NoOverwritePrompt());

    // A new filter loaded from the store, and a new form on it, show the saved set with its fields
    // enabled again.
    TransferFilter stored = StoredFilter();
    TFilterForm again(stored);
    EXPECT_EQ(again.editDontMatchMask->text(), "*.tmp");
    EXPECT_TRUE(again.cbFileDontMatch->isChecked());
    EXPECT_TRUE(again.editDontMatchMask->isEnabled());
    EXPECT_EQ(again.mType->checkedId(), FilterSettings::SkipFile);
    EXPECT_EQ(again.mCase->checkedId(), FilterSettings::UpperCase);
}

// The filter in the window: its commands, the connection's time zone and filtered transfers.
class FilterWindowTest : public WindowSessionTest {
protected:
    // Finds the window's own filter form. The assertion in SetUp stops the test if the form is
    // missing.
    void SetUp() override {
        WindowSessionTest::SetUp();
        filterForm = form->findChild<TFilterForm*>();
        ASSERT_NE(filterForm, nullptr);
        localFolder = testenv::MakeTempDir("filtered");
    }
    // Connects, then points the local pane at the test's folder and the remote pane at the
    // server's root.
    void Start() {
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        UseServer(*server);
        form->show();
        ConnectOrFail();
        form->Local().ChangeLocalFolder(localFolder);
        form->Remote().ChangeRemoteFolder("/");
    }
    // The set goes straight into the window's filter, and the action is checked directly rather
    // than triggered.
    void FilterOn(const FilterSettings& settings) {
        filterForm->Filter().SetSettings(settings);
        WindowPart(*form, "actionFilter")->setChecked(true);
    }
    // A non-zero year sets both the access and the modification time to 1 June of that year, 12:00
    // local time; 0 keeps the time of writing.
    static void Write(const std::string& path, const std::string& content, int year = 0) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << content;
        if (year != 0) {
            const auto when = static_cast<std::time_t>(*TimeFromLocalDateTime(EncodeDateTime(year, 6, 1, 12, 0, 0, 0)));
            const utimbuf times{when, when};
            ::utime(path.c_str(), &times);
        }
    }
    // Clears the selection, then waits for each name to appear in column 0 of the list and adds
    // its row. A name that never appears fails the test and returns from the helper.
    static void Select(FileListView* list, const std::vector<std::string>& names) {
        QAbstractItemModel* model = list->model();
        list->selectionModel()->clearSelection();
        for (const std::string& name : names) {
            bool found = false;
            ASSERT_TRUE(WaitFor([&] {
                for (int row = 0; row < model->rowCount() && !found; ++row)
                    if (model->index(row, 0).data().toString().toStdString() == name) {
                        list->selectionModel()->select(model->index(row, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
                        found = true;
                    }
                return found;
            })) << name;
        }
    }
    void Download(const std::vector<std::string>& names) {
        Select(&form->Remote().List(), names);
        // Refreshes the commands so that the download action reflects the new selection before it
        // is triggered.
        form->UpdateRemoteCommands();
        WindowPart(*form, "actionDownload")->trigger();
    }
    void Upload(const std::vector<std::string>& names) {
        // The local pane is sent back to the test's folder first, so the names are looked up
        // there.
        form->Local().ChangeLocalFolder(localFolder);
        Select(&form->Local().List(), names);
        form->Local().UpdateCommands();
        WindowPart(*form, "actionUpload")->trigger();
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    FilterStoreGuard store;
    SettingsGuard settings;
    TFilterForm* filterForm = nullptr;
    std::unique_ptr<TestServer> server;
    std::string localFolder;
};

TEST_F(FilterWindowTest, CommandsToggleAndTheConnectionBringsItsTimeZone) {
    EXPECT_EQ(WindowPart(*form, "actionFilter")->toolTip(), "Enable/disable file transfer filter, [ctrl]-click to open filter form");
    const QMenu* transfers = form->findChild<QMenu*>("mnuTransfer");
    ASSERT_NE(transfers, nullptr);
    EXPECT_TRUE(transfers->actions().contains(WindowPart(*form, "actionFilterForm")));
    form->show();
    // The hooks report the filter as off before the action is triggered and as on after it, for
    // both argument values.
    EXPECT_FALSE(form->Transfers().Hooks().FilterOn(false));
    WindowPart(*form, "actionFilter")->trigger();
    EXPECT_TRUE(form->Transfers().Hooks().FilterOn(false));
    EXPECT_TRUE(form->Transfers().Hooks().FilterOn(true));
    // With overwrite checked by default, overwrite prompts are skipped.
    EXPECT_TRUE(form->Transfers().Hooks().SkipsOverwritePrompt(true));

    // With Ctrl held, triggering opens the filter form instead of toggling. The dialog unchecks
    // overwrite and closes, and the action stays checked.
    ui.QueueDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "File Transfer Filter");
        static_cast<TFilterForm&>(dialog).cbOverwrite->click();
        static_cast<TFilterForm&>(dialog).btnClose->click();
        return dialog.result();
    });
    ui.SetCtrlHeld(true);
    WindowPart(*form, "actionFilter")->trigger();
    ui.SetCtrlHeld(false);
    EXPECT_TRUE(WindowPart(*form, "actionFilter")->isChecked());
    EXPECT_FALSE(form->Transfers().Hooks().SkipsOverwritePrompt(true)) << "the closed dialog's set is in force";
    EXPECT_FALSE(FilterStore().ReadBool("Default", "Overwrite", true));

    // "Start session with filter disabled" (on by default) switches it off at the first login.
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    // A second server and a connection with a time zone of 5.5 hours; the first login turns the
    // filter off.
    UseServer(*server);
    details.TZ = 5.5;
    ConnectOrFail();
    EXPECT_FALSE(WindowPart(*form, "actionFilter")->isChecked());
    EXPECT_FALSE(form->Transfers().Hooks().FilterOn(false));
    // The difference is the connection's zone minus the local standard offset. At a standard
    // offset of +1 hour, for example, it is 4.5.
    EXPECT_DOUBLE_EQ(filterForm->Filter().SettingsTimeZoneDifference(), 5.5 - LocalStandardOffsetHours());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FilterWindowTest, FilteredDownloadWalksFoldersAndReadsLocalDates) {
    Start();
    Write(server->localFolder + "/docs/a.txt", "a");
    Write(server->localFolder + "/docs/b.zip", "b");
    Write(server->localFolder + "/docs/sub/c.TXT", "c");
    Write(server->localFolder + "/stale.txt", "new content");
    Write(server->localFolder + "/kept.txt", "server copy");
    // The local stale.txt dates from 2001, older than the server's new copy. The local kept.txt
    // dates from 2040, newer than it.
    Write(localFolder + "/stale.txt", "old content", 2001);
    Write(localFolder + "/kept.txt", "local copy", 2040);
    form->Remote().ChangeRemoteFolder("/");

    FilterSettings extensions;
    // The extension "txt" also matches c.TXT inside a subfolder, so the match ignores letter case
    // and the download descends into folders.
    extensions.UseExtYes = true;
    extensions.ExtYes = "txt";
    FilterOn(extensions);
    Download({"docs"});
    EXPECT_EQ(testenv::ReadFile(localFolder + "/docs/a.txt"), "a");
    EXPECT_EQ(testenv::ReadFile(localFolder + "/docs/sub/c.TXT"), "c");
    EXPECT_FALSE(Exists(localFolder + "/docs/b.zip"));

    // Newer files only: the local copy from 2001 is replaced without a question, the one from
    // 2040 is kept.
    FilterSettings newer;
    newer.UseDate = true;
    FilterOn(newer);
    Download({"stale.txt", "kept.txt"});
    EXPECT_EQ(testenv::ReadFile(localFolder + "/stale.txt"), "new content");
    EXPECT_EQ(testenv::ReadFile(localFolder + "/kept.txt"), "local copy");
    EXPECT_TRUE(Prompts().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FilterWindowTest, FilteredUploadWithCaseAndRemoteDates) {
    Start();
    Write(localFolder + "/one.txt", "one");
    Write(localFolder + "/two.dat", "two");
    Write(localFolder + "/Three.txt", "three");
    Write(server->localFolder + "/one.txt", "remote one");

    FilterSettings texts;
    // The mask "*.TXT" matches one.txt, while two.dat is skipped. The existing remote one.txt is
    // overwritten without a prompt, because overwrite is checked by default.
    texts.UseMaskYes = true;
    texts.MaskYes = "*.TXT";
    FilterOn(texts);
    Upload({"one.txt", "two.dat"});
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/one.txt"), "one") << "overwritten without a question";
    EXPECT_FALSE(Exists(server->localFolder + "/two.dat"));
    EXPECT_TRUE(Prompts().empty());

    texts.UseCase = true;
    texts.NameCase = FilterSettings::UpperCase;
    // With upper-case names on, Three.txt arrives on the server as THREE.TXT.
    FilterOn(texts);
    Upload({"Three.txt"});
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/THREE.TXT"), "three");

    // Without a listing the remote dates come from the server one by one.
    Write(server->localFolder + "/old.txt", "remote old", 2001);
    Write(server->localFolder + "/recent.txt", "remote recent");
    Write(localFolder + "/old.txt", "local old");
    Write(localFolder + "/recent.txt", "local from 2001", 2001);
    Write(localFolder + "/absent.txt", "local absent");
    FilterSettings newer;
    newer.UseDate = true;
    FilterOn(newer);
    // The upload engine is driven file by file inside a begun operation, with no remote listing,
    // so each remote date must come from the server.
    TransferOperation& operation = form->Transfers().Operation();
    UploadEngine engine(form->Transfers().Context());
    operation.BeginTransferOperation(TransferOperation::Upload, 3, 0, true, true);
    for (const char* name : {"old.txt", "recent.txt", "absent.txt"}) {
        CDataItem entry;
        ASSERT_TRUE(entry.FromPath(localFolder + "/" + name));
        // SendAFile returns true for every file, including recent.txt, which the date rule leaves
        // on the server untouched.
        EXPECT_TRUE(engine.SendAFile(entry, name, nullptr)) << name;
    }
    operation.EndTransferOperation();
    // old.txt is replaced, since the local copy is newer. recent.txt is kept, and absent.txt is
    // uploaded because the server had nothing to compare it with.
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/old.txt"), "local old");
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/recent.txt"), "remote recent");
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/absent.txt"), "local absent");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FilterWindowTest, BadMaskStopsTheTransferWithOneMessage) {
    Start();
    Write(server->localFolder + "/a.txt", "a");
    Write(server->localFolder + "/b.txt", "b");
    form->Remote().ChangeRemoteFolder("/");
    FilterSettings bad;
    bad.UseMaskYes = true;
    // An unclosed bracket makes the mask invalid.
    bad.MaskYes = "[a-";
    FilterOn(bad);
    Download({"a.txt", "b.txt"});
    // Two files are selected, yet there is one message: the transfer stops at the first bad check,
    // and neither file arrives.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "Filter Error");
    EXPECT_NE(Messages()[0].text.find("'[a-' is not a valid file mask"), std::string::npos);
    EXPECT_FALSE(Exists(localFolder + "/a.txt"));
    EXPECT_FALSE(Exists(localFolder + "/b.txt"));
    // The failed operation has ended, so the next download can start.
    EXPECT_FALSE(form->Transfers().Operation().Active());

    // The session is still usable once the mask is mended.
    bad.MaskYes = "b*";
    // With a valid mask the same session downloads b.txt, and no new message is added.
    FilterOn(bad);
    Download({"b.txt"});
    EXPECT_EQ(testenv::ReadFile(localFolder + "/b.txt"), "b");
    EXPECT_EQ(Messages().size(), 1u);
}

}  // namespace
