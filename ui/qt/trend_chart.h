#pragma once
// The trend chart: a ui::Chart's series drawn over time with QPainter. Each
// series is reduced to one envelope column per pixel (the extremes of what falls
// in that pixel, and where the line comes in and goes out), so a year of
// one-minute samples draws as fast as an hour. Series of one unit and scale share
// a pane; the panes share the time axis.
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace kestro::ui::qt {

// One pixel column of a series.
struct EnvelopeColumn {
    bool has = false;           // a value falls in this column
    double min = 0, max = 0;    // the extremes of its values
    double first = 0, last = 0; // where the line comes in and goes out
    bool joinsPrev = false;     // the line runs on from the previous value
    bool unlocked = false;      // the demodulator was unlocked during this column
    bool aboveRange = false;    // a value stood above the unit's range
    double aboveValue = 0;      // the bound the unit gave for it
    bool belowRange = false;    // a value stood under what the unit can measure
    double belowValue = 0;      // the bound the unit gave for it
    bool noAnswer = false;      // the unit did not answer in this column
};

// A value outside the span that the line runs on to: its place in columns
// (below 0 or past the last column) and its value.
struct EdgePoint {
    double column = 0;
    double value = 0;
};

struct Envelope {
    std::vector<EnvelopeColumn> columns;
    std::optional<EdgePoint> before, after; // present only where the line reaches them
};

// The envelope of a series over a span cut into columns.
Envelope ComputeEnvelope(const ChartSeries& series, TimeSpan span, int columns);

// A value axis: its ends and the step of its labels (a decade on a log axis).
struct ValueScale {
    double lo = 0, hi = 1, step = 1;
    bool log = false;
};
// The axis that holds min..max with round ends, about `ticks` steps long
// (linear), or whole decades (log: values of 0 and below are left out).
ValueScale NiceScale(double min, double max, bool log, int ticks = 5);
// Where a value stands between bottom (lo) and top (hi); a log axis puts
// values of 0 and below at the bottom.
double ValueToY(double value, const ValueScale& scale, double top, double bottom);

// A label on the time axis: the time line, and the date line where the date
// (or, on long spans, the year) is new.
struct TimeTick {
    long long ms = 0;
    std::string time, date;
};
// Ticks at round times that suit the span, no closer than minSpacing pixels.
std::vector<TimeTick> TimeTicks(TimeSpan span, int width, int minSpacing, bool utc);

class TrendChart : public QWidget {
    Q_OBJECT
public:
    // The chart draws the control's series; the control must outlive it.
    explicit TrendChart(const Chart& chart, QWidget* parent = nullptr);
    ~TrendChart() override;

    // The control's series changed (its Version rose).
    void seriesChanged();
    void setRange(TimeSpan span); // what a reset comes back to
    void setShown(TimeSpan span);
    void setUtc(bool utc);
    TimeSpan range() const { return range_; }
    TimeSpan shown() const { return shown_; }
    const ChartReading& reading() const { return reading_; }
    // Back to the range, as a double click does; tells spanChanged.
    void resetZoom();

    // The chart at a size, without the pointer's marks.
    QImage renderImage(QSize size) const;
    // The chart at the widget's size to a PNG file, written whole or not at all.
    bool savePng(const std::string& path, std::string& error) const;

    // Where the chart stands at the widget's size: the time axis runs across
    // plotArea(); each pane's value axis from its valueArea's bottom (lo) to its
    // top (hi).
    QRect plotArea() const;
    int paneCount() const;
    QRectF valueArea(int pane) const;
    ValueScale paneScale(int pane) const;

    // Zooming shows a minute at least and four times the range (an hour at least) at most.
    static constexpr long long kMinSpanMs = 60 * 1000;

    QSize sizeHint() const override { return {720, 360}; }
    QSize minimumSizeHint() const override { return {320, 180}; }

signals:
    // The operator zoomed, panned or reset: shown() is the new span.
    void spanChanged();
    // The point under the cross-hair changed: reading() says which.
    void readingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Frame;
    Frame Build(QSize size) const;
    void Paint(QPainter& p, const Frame& f) const;
    const Frame& Current() const;
    void Invalidate();
    long long TimeAt(double x, const Frame& f) const;
    long long LongestSpan() const;
    void Show(TimeSpan span, bool tell);
    void ZoomAbout(double x, double factor);
    void Pick(QPoint at);
    void ClearReading();

    const Chart& chart_;
    TimeSpan range_, shown_;
    bool utc_ = false;
    ChartReading reading_;
    QPoint pointer_{-1, -1};
    bool pointerIn_ = false;

    enum class Drag { None, Box, Pan } drag_ = Drag::None;
    QPoint dragFrom_, dragTo_;
    TimeSpan dragStart_;

    mutable std::unique_ptr<Frame> frame_; // the layout at the widget's size
    mutable QImage base_;                  // the chart as last drawn, without the pointer's marks
};

} // namespace kestro::ui::qt
