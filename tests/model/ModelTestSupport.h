#pragma once

#include "HostTest.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IGenericElement.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/SceneBuilder.h"

#include <memory>
#include <string>
#include <vector>

// A document with three named elements, committed and with an empty undo history.
class ModelTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"模型");
        for (const wchar_t* name : {L"甲", L"乙", L"丙"}) {
            m_elements.push_back(m_scene->AddElement(name, Category()));
        }
    }

    static const rask::UniIdentity& Category()
    {
        return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
    }
    rask::IDocument* Doc() const { return m_scene->GetDocument(); }
    rask::OwnerPtr<rask::IUserTransaction> Begin(const std::wstring& name = L"修改")
    {
        return rask::IUserTransaction::Create(Doc(), name, true);
    }
    std::wstring NameOf(const rask::IElement* element) const
    {
        return element->GetBasicInformation()->GetName();
    }
    std::wstring NameOf(const rask::ElementId& id) const
    {
        const rask::IElement* element = Doc()->GetElement(id);
        return element ? NameOf(element) : L"<none>";
    }
    // Names of the model elements in id order: the document's whole visible content.
    std::vector<std::wstring> Content() const
    {
        std::vector<std::wstring> names;
        for (const rask::IElement* element : Doc()->GetAllElements()) {
            names.push_back(NameOf(element));
        }
        return names;
    }
    rask::IGenericElement* Create(const std::wstring& name)
    {
        return rask::IGenericElement::Create(Doc(), name, Category());
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::vector<rask::IGenericElement*> m_elements;
};
