#pragma once
// MDI frame with its client. Child windows whose parent is the frame become
// MDI children. The window list is attached to popup ChildMenuPos of the menu.

#include "framework/window.h"

namespace fw {

class MDIFrame : public Window, public ChildObserver {
  public:
    MDIFrame(const char* title, const MenuTemplate* menu);
    ~MDIFrame() override;

    int ChildMenuPos = 0;

    // The MDI children only (not other child objects such as modeless
    // dialogs), in creation order.
    std::vector<Window*> MDIChildren() const;

    void TileChildren();
    void CascadeChildren();
    void ArrangeIcons();
    // Closes all MDI children if every one agrees; returns whether it did.
    bool CloseChildren();

    // The frame may close when every MDI child may.
    bool CanClose() override;

    // The frame observes each MDI child (ChildObserver). Does nothing here; a
    // frame that wakes its children only when they can change arms its timer
    // anew.
    void ChildChanged(Window& child) override;

  protected:
    bool CreateHost() override;
    // Every child window is an MDI child in the client area.
    bool CreateChildHost(Window& child) override;
    // Creates the MDI client and attaches the window list.
    void SetupWindow() override;
    // The four CM_ commands; others are ignored.
    void WMCommand(Msg& msg) override;
};

}  // namespace fw
