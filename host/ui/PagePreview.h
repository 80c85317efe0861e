#pragma once

#include <QWidget>

#include "host/pdf/PdfExportSettings.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace host {

class Document;

// The front document's pages as the PDF will have them, drawn by the PDF writer's own page
// drawing, with the trim, bleed and slug outlined; a page at a time, with page navigation and
// zoom. Shows nothing but a word when no document is open.
class PagePreview : public QWidget {
    Q_OBJECT
public:
    explicit PagePreview(QWidget* parent = nullptr);

    // The document shown (null for none) and the settings its pages are drawn with; the page
    // stays when it is the same document.
    void Show(const Document* document, const PdfExportSettings& settings);
    int Page() const { return page_; }
    int PageCount() const;
    // Zoom as a factor of one point a pixel; 0 fits the page into the view.
    double Zoom() const { return zoom_; }

public slots:
    void GoTo(int page);
    void SetZoom(double zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    void Update();

    const Document* document_ = nullptr;
    PdfExportSettings settings_;
    int page_ = 0;
    double zoom_ = 0;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* pageLabel_;
    QComboBox* zoomChooser_;
    QScrollArea* scroll_;
    Canvas* canvas_;
};

}  // namespace host
