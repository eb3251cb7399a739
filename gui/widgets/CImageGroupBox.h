#pragma once

#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CImageFrameDrawable.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * A frame of nine images (CNinePieceDrawable) around the widgets that the
 * skin lays out inside it. It follows its window's size and redraws when
 * enabled or disabled; a press does not take the focus. GUI thread only.
 */
class CImageGroupBox : public CDrawableWidget
{
public:
    CImageGroupBox();
    ~CImageGroupBox() override;

    CNinePieceDrawable& GetNinePieces() { return m_drawable; }
    CTiledImage& GetPiece(NinePiece::EPiece piece) { return m_drawable.GetPiece(piece); }
    /** Lays the frame out for the window's new size. */
    void OnSize(const SGUISize& size);

private:
    class CWindowHandler : public CWidgetWindowHandler
    {
    public:
        CWindowHandler(IGUIWindowHandler* previous, CImageGroupBox& box)
            : CWidgetWindowHandler(previous, &box), m_box(box)
        {
        }
        void OnSize(CGUISizeEvent& event) override;

    private:
        CImageGroupBox& m_box;
    };

    CNinePieceDrawable m_drawable;
    CWindowHandler m_windowHandler;
};
