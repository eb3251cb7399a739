/*
 * Each editor is built in a local owner and stored once it has been created and placed, so an
 * early return leaves the holder empty.
 */
#include "gui/widgets/CValueEditorHolder.h"

#include "gui/widgets/CParamControl.h"
#include "gui/widgets/IValueEditorFactory.h"
#include "gui/window/IGUIWindow.h"

CValueEditorHolder::CValueEditorHolder() = default;

// Defined here because unique_ptr needs the complete IGUIWindow to delete it.
CValueEditorHolder::~CValueEditorHolder() = default;

void CValueEditorHolder::Open(CParamControl& control, IGUIWindow* parent, const SGUIPoint& screenPoint)
{
    Close();
    IValueEditorFactory* factory = control.GetValueEditorFactory();
    IParam* parameter = control.GetParameter();
    if (factory == nullptr || parameter == nullptr)
    {
        return;
    }
    std::unique_ptr<IGUIWindow> editor(factory->CreateValueEditor(parameter));
    if (editor == nullptr)
    {
        return;
    }
    // Hidden until it has been moved, so it never shows at another place.
    editor->SetVisible(false);
    if (!editor->Create(parent))
    {
        return;
    }
    editor->SetPosition(screenPoint);
    editor->BringToTop();
    editor->SetVisible(true);
    m_editor = std::move(editor);
}

void CValueEditorHolder::Close()
{
    m_editor.reset();
}
