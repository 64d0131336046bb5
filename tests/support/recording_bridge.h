/*
 * Stands in for the phone's native module so that a test can run game code and then read back what
 * it asked for. Dialogs, toasts, store pages and addresses are appended to public lists in call
 * order, while the loading, web view, sharing and notification calls leave no trace. A test fills
 * the installed set before the game asks. Nothing here clears the lists, so they grow over the
 * object's whole life.
 */
#pragma once
// A native bridge for tests: records what the game asks of the phone's module (dialogs,
// toasts, store pages, outside addresses) and answers "installed" from a set.
#include "services/services.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace test_support {

class RecordingBridge : public game::NativeBridge {
public:
    struct Dialog {
        std::string msg, yes, no;
        game::NativeDialogType kind;
    };
    std::vector<Dialog> dialogs;
    std::vector<std::string> toasts, store_pages, urls;
    std::set<std::string> installed;

    void ShowToast(const std::string& msg) override { toasts.push_back(msg); }
    void ShowLoading() override {}
    void DismissLoading() override {}
    bool IsGameAlreadyInstalled(const std::string& p) override { return installed.count(p) > 0; }
    void NativeSharing(game::NativeShare) override {}
    void ShowAlertDialog(const std::string& msg, const std::string& yes, const std::string& no,
                         game::NativeDialogType kind) override {
        dialogs.push_back({msg, yes, no, kind});
    }
    // This form takes no texts, so its entry holds three empty strings and only kind identifies
    // it.
    void ShowAlertPromoCode(game::NativeDialogType kind) override { dialogs.push_back({"", "", "", kind}); }
    void ShowAlertPromoCode(const std::string& msg, const std::string& yes, const std::string& no,
                            game::NativeDialogType kind) override {
        dialogs.push_back({msg, yes, no, kind});
    }
    void LoadWebView() override {}
    void ShowWebView() override {}
    void HideWebView() override {}
    void SetLocalNotification(int, std::int64_t, const std::string&) override {}
    void CancelNotification(int) override {}
    bool OpenStorePage(const std::string& id) override {
        store_pages.push_back(id);
        return true;
    }
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
};

}  // namespace test_support
