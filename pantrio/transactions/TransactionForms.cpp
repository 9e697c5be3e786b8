/*
 * Hands the application object one factory for each transaction screen and lends it two barcode
 * services. registerTransactionForms() first creates BarcodeServices, which the application object
 * owns, then registers the factories under their component names; each factory builds its screen
 * with the application object as owner. The factories hold copied pointers to the same database
 * and lookups, so both must outlive the last screen opened. The paper setting is copied as well
 * and stays as it was at registration.
 */
#include "pantrio/transactions/TransactionForms.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/InvAdjustmentsFilterForm.h"
#include "pantrio/transactions/InvAdjustmentsForm.h"
#include "pantrio/transactions/InvReceiptsFilterForm.h"
#include "pantrio/transactions/InvReceiptsFindForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/ItemBarcodesPage.h"
#include "pantrio/transactions/StockLevelsForm.h"
#include "pantrio/transactions/TodayForm.h"
#include "pantrio/transactions/UsagesFilterForm.h"
#include "pantrio/transactions/UsagesFindForm.h"
#include "pantrio/transactions/UsagesForm.h"
#include "pantrio/transactions/UsagesPostForm.h"
#include "pantrio/transactions/UseFirstForm.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "platform/ui/Application.h"

namespace pantrio {

namespace {

    /** What the screens below this floor ask of the barcodes, offered while the application
     *  object lives: the item search's scans and the item screen's "Barcodes" page. */
    class BarcodeServices : public QObject, public BarcodeLookup, public ItemScreenPages {
    public:
        // The application object is the QObject parent and so deletes this object. Registering
        // comes last, when the barcodes and lookups that the services need are already set.
        BarcodeServices(ui::Application& app, db::Database& db, TdmLookUpsInv& lookups)
            : QObject(&app)
            , m_barcodes(db)
            , m_lookups(lookups)
        {
            app.setService<BarcodeLookup>(this);
            app.setService<ItemScreenPages>(this);
        }
        // Withdraws both services, so that nobody is handed a pointer to a deleted object.
        ~BarcodeServices() override
        {
            // Not while the application object itself goes (it forgets its services then).
            if (ui::Application* app = ui::Application::instance()) {
                app->clearService<BarcodeLookup>(this);
                app->clearService<ItemScreenPages>(this);
            }
        }
        // Returns 0 when nothing matches. `quantity` may be null; otherwise it is always written:
        // a barcode that stands for 12 gives 12, while a code matched in another way, or not at
        // all, gives 0.
        int itemOfCode(const QString& code, double* quantity) override
        {
            // The search below runs on the shared item table, which may not have been opened yet.
            TdmLookUpsInv::openIfClosed(*m_lookups.tblItem);
            const auto found = identifyItem(*m_lookups.tblItem, m_barcodes, code);
            if (quantity)
                *quantity = found && found->byBarcode ? found->quantity : 0;
            return found ? found->itemID : 0;
        }
        // The page is not kept here; it receives the screen it belongs to.
        void addPages(TfrmItemInv& screen) override { new ItemBarcodesPage(screen); }

    private:
        Barcodes m_barcodes;
        TdmLookUpsInv& m_lookups;
    };

} // namespace

void registerTransactionForms(ui::Application& app, db::Database& database, TdmLookUpsInv& lookups,
    bool quickReportA4, std::function<QString()> currentUser)
{
    // Pointers, because a reference named in a by-copy capture would copy the object itself into
    // each factory.
    db::Database* db = &database;
    TdmLookUpsInv* lk = &lookups;
    new BarcodeServices(app, database, lookups); // owned by the application object
    app.registerForm(
        Components::InvReceipts, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmInvReceipts(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(Components::InvReceiptsFilter, [lk](ui::Application& owner) -> QWidget* {
        return new TfrmInvReceiptsFilter(*lk, &owner);
    });
    app.registerForm(Components::InvReceiptsFind,
        [](ui::Application& owner) -> QWidget* { return new TfrmInvReceiptsFind(&owner); });
    app.registerForm(
        Components::InvAdjustments, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmInvAdjustments(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(Components::InvAdjustmentsFilter, [lk](ui::Application& owner) -> QWidget* {
        return new TfrmInvAdjustmentsFilter(*lk, &owner);
    });
    // The list gets the function and not a name, so the user can be asked for later than the
    // registration.
    app.registerForm(Components::Usages,
        [db, lk, quickReportA4, currentUser](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmUsages(*db, *lk, currentUser, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(Components::UsagesFilter,
        [lk](ui::Application& owner) -> QWidget* { return new TfrmUsagesFilter(*lk, &owner); });
    app.registerForm(Components::UsagesFind,
        [](ui::Application& owner) -> QWidget* { return new TfrmUsagesFind(&owner); });
    app.registerForm(Components::UsagesPost,
        [db](ui::Application& owner) -> QWidget* { return new TfrmUsagesPost(*db, &owner); });
    app.registerForm(Components::StockLevels,
        [db](ui::Application& owner) -> QWidget* { return new StockLevelsForm(*db, &owner); });
    app.registerForm(Components::Today, [db, quickReportA4](ui::Application& owner) -> QWidget* {
        // The section is added before the window is handed back, so whoever receives the window
        // finds it complete.
        auto* today = new TodayForm(*db, quickReportA4, &owner);
        // Sections of other parts of the program go here: today->addSection(...).
        UseFirstForm::addTodaySection(*today, *db, quickReportA4);
        return today;
    });
}

} // namespace pantrio
