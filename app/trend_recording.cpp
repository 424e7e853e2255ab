/*
 * Ties the sampler to a trend store. The first Apply with sampling on creates the store and sets
 * both sampler callbacks, which write to it for the object's life. Later Apply calls change only
 * the days kept and the sampler's settings. Turning sampling off stops the sampler but keeps the
 * store. The destructor unhooks both callbacks, since each captures this.
 */
#include "app/trend_recording.h"

#include "polling/sampler.h"

namespace kestro {

TrendRecording::TrendRecording(Sampler& sampler, ui::IDialogs& dialogs) : sampler_(sampler), dialogs_(dialogs) {}

TrendRecording::~TrendRecording()
{
    // Nothing may hand the store a sample once it is gone.
    sampler_.OnSamples = nullptr;
    sampler_.OnDaily = nullptr;
}

void TrendRecording::Apply(const TrendsOptions& options)
{
    retentionDays_ = options.RetentionDays;
    if (options.Sample && !store_) {
        store_ = std::make_unique<TrendStore>(TrendStore::Options{}, [this](const TrendNotice& n) {
            std::string text = n.text;
            // The dropped count is added only to a notice that is not a failure.
            if (!n.failing && n.dropped > 0)
                text += " " + std::to_string(n.dropped) + " samples could not be kept meanwhile.";
            dialogs_.Message({"Trends", text, ui::Buttons::OK, n.failing ? ui::Icon::Warning : ui::Icon::Information});
        });
        sampler_.OnSamples = [this](std::vector<Sample> samples) { store_->Add(std::move(samples)); };
        sampler_.OnDaily = [this] { store_->ApplyRetention(retentionDays_); };
    }
    sampler_.Configure(options.Sample, options.IntervalMinutes);
}

} // namespace kestro
