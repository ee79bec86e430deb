#pragma once
// What the install step needs from the wizard form while it runs.

namespace package {

class InstallForm {
public:
    virtual ~InstallForm() = default;
    // Disables Next and Cancel and greys Close in the window menus.
    virtual void LockForInstall() = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void StepProgress() = 0;
};

}  // namespace package
