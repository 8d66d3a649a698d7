#pragma once

#include "rask/CommandParameters.h"
#include "rask/ICommand.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {
class IDocument;
class IUiView;
class IUiDocument;
} // namespace rask

namespace tolv {

// Base of the product's commands. IsEnabled and IsVisible are the Impl operations: each command says when
// it is enabled (one that needs a document asks CmdStatusUtils::IsInDocumentEnvironment), and a command
// enabled without a document handles the missing document itself. The command manager runs a command only
// while it is enabled (see ICommandManager).
class RASK_EXPORT TolvCommandBase : public rask::CommandBase
{
public:
    TolvCommandBase(const std::wstring& commandId, bool flag);
    ~TolvCommandBase() override;

    bool IsEnabled() const override;
    bool IsVisible() const override;
    virtual bool IsEnabledImpl() const { return true; }
    virtual bool IsVisibleImpl() const { return true; }
    virtual bool IsNeedModifyDocument() const { return true; }
    virtual bool IsDocumentIndependent() const { return false; }

    bool GetFlag() const { return m_flag; }
    rask::IDocument* GetCurrentDocument() const;
    rask::IUiView* GetCurrentUIView() const;
    rask::IUiDocument* GetCurrentUIDoc() const;
    // True with both filled when "FamilyName" and "FamilyType" are present and not empty.
    bool GetFamilyNameAndInstanceTypeFromCommandParams(const rask::CommandParameters& parameters,
                                                       std::wstring& familyName,
                                                       std::wstring& typeName) const;

private:
    bool m_flag;
};

} // namespace tolv
