#pragma once
// Modal questions and the overlays of long operations: confirm and input
// dialogs (pooled, added as children of the current screen so they take the
// back key), one notice dialog with links, and the wait and progress overlays
// (plain views on the pop-up layer). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class DialogManager {
  public:
    struct NormalInfo {
        std::string top;     // the notice's heading; empty for a question
        std::string tittle;  // the question or the notice text
        std::function<void()> confirm;
        std::function<void()> cancel;
    };
    struct InputInfo {
        std::string tittle;
        std::string content;
        std::function<bool(const std::string&)> confirm;  // false keeps the dialog open
        std::function<void()> cancel;
    };

    static DialogManager& Inst();
    static void Reset();  // tests: forgets the pools and overlays

    static void ShowNormal(const std::string& title, std::function<void()> confirm = {},
                           std::function<void()> cancel = {});
    static void ShowInput(const std::string& title, const std::string& content,
                          std::function<bool(const std::string&)> confirm = {},
                          std::function<void()> cancel = {});
    static void ShowBbs(const std::string& top, const std::string& title,
                        std::function<void()> confirm = {}, std::function<void()> cancel = {});
    static void ShowWait(const std::string& content);
    static void HideWait();
    static bool isWait();
    static void ShowProgress(const std::string& content, double value);
    static void HideProgress();
    static bool isProcess();
    // The bar's text for a value from 0 to 1: hundredths, cut, without trailing zeros.
    static std::string ProgressText(double value);

    void AddNormal(NormalInfo info);
    void AddInput(InputInfo info);
    void AddBBS(NormalInfo info);
    void AppearWait(const std::string& content);
    void DisappearWait();
    void AddProgress(const std::string& content, double value);
    void RemoveProcess();

    std::vector<engine::Ref<UState>> normalPool, inputPool;

  private:
    engine::Ref<UState> bbs_;
    std::shared_ptr<EventEditor::UI_WaitPopup> wait_;
    std::shared_ptr<EventEditor::UI_ProgressPopup> progress_;
};

class NormalDialogUIController : public BaseController {
  public:
    std::shared_ptr<EventEditor::UI_DialogPopup> view;
    std::optional<DialogManager::NormalInfo> model;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void ClickConfirm() override;
    void ClickReturn() override;
    void ClickFixBG() override { ClickReturn(); }
};

class InputDialogUIController : public BaseController {
  public:
    std::shared_ptr<EventEditor::UI_InputDialog> view;
    std::optional<DialogManager::InputInfo> model;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void ClickConfirm() override;
    void ClickReturn() override;
    void ClickFixBG() override { ClickReturn(); }
};

class BBSDialogUIController : public BaseController {
  public:
    std::shared_ptr<EventEditor::UI_BBSPopup> view;
    std::optional<DialogManager::NormalInfo> model;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void ClickConfirm() override;
    void ClickReturn() override;
    void ClickFixBG() override { ClickReturn(); }
    void ClickLink(ui::EventContext& ctx);
};

// The progress overlay as a screen state: shows `data` as its title; the back
// key does nothing while it shows.
class ProgressDiaUIController : public BaseController {
  public:
    std::shared_ptr<EventEditor::UI_ProgressPopup> view;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnBack() override {}
};
