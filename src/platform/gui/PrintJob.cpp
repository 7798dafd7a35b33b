#include "platform/gui/PrintJob.h"

#include <cups/cups.h>

#include <QPageLayout>
#include <QPageSize>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Option names are matched whatever their case, as libcups matches them.
bool SameName(const QByteArray& a, const char* b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const QByteArray* FindOption(const PrintOptions& options, const char* name) {
  for (const auto& [n, value] : options)
    if (SameName(n, name)) return &value;
  return nullptr;
}

// The colour modes in which the printer puts down no colour: those that
// libcups prints in the PPD's grey colour model.
bool Monochrome(const QByteArray& colourMode) {
  static const std::array<const char*, 5> grey = {"monochrome", "process-monochrome", "auto-monochrome",
                                                  "bi-level", "process-bi-level"};
  return std::any_of(grey.begin(), grey.end(),
                     [&](const char* mode) { return colourMode == mode; });
}

// The size, in millimetres, of the paper a name stands for, or none for a
// name that is no paper (a tray, a media type). Names are matched whatever
// their case: the queue's own first (its PPD's names, such as "A4.FB" or
// "w288h432", with the sizes it gives them), then the standard PWG, IPP and
// PPD names.
std::optional<QSizeF> PaperSize(const QByteArray& name, const QList<QPageSize>& queueSizes) {
  if (name.isEmpty()) return std::nullopt;
  for (const QPageSize& size : queueSizes)
    if (size.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return size.size(QPageSize::Millimeter);
  // The PWG and IPP names are lower case; a PPD name has a case of its own.
  for (const QByteArray& spelled : {name, name.toLower()}) {
    const pwg_media_t* size = pwgMediaForPWG(spelled.constData());
    if (!size) size = pwgMediaForLegacy(spelled.constData());
    if (!size) size = pwgMediaForPPD(spelled.constData());
    // Sizes in hundredths of a millimetre.
    if (size) return QSizeF(size->width / 100.0, size->length / 100.0);
  }
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const auto standard = static_cast<QPageSize::PageSizeId>(id);
    if (standard == QPageSize::Custom) continue;
    if (QPageSize::key(standard).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return QPageSize::size(standard, QPageSize::Millimeter);
  }
  return std::nullopt;
}

// Whether a size is the page's paper; paper names round their sizes.
bool IsPagePaper(const QSizeF& size, const QPageSize& page) {
  constexpr double kSlackMm = 1.0;
  const QSizeF mm = page.size(QPageSize::Millimeter);
  return std::abs(size.width() - mm.width()) <= kSlackMm && std::abs(size.height() - mm.height()) <= kSlackMm;
}

// A saved media ("a4,manual", "Legal,top") as the job sends it: each part
// that names a paper the page is not on gives way to the page's own paper;
// the page's paper, trays and media types go as saved. Empty when nothing is
// left to send.
QByteArray MediaForPage(const QByteArray& saved, const QPageSize& page, const QList<QPageSize>& queueSizes) {
  struct Part {
    QByteArray text;
    bool otherPaper;
  };
  std::vector<Part> parts;
  bool pagePaperNamed = false;
  for (const QByteArray& text : saved.split(',')) {
    const QByteArray name = text.trimmed();
    if (name.isEmpty()) continue;
    const std::optional<QSizeF> size = PaperSize(name, queueSizes);
    const bool otherPaper = size && !IsPagePaper(*size, page);
    pagePaperNamed = pagePaperNamed || (size && !otherPaper);
    parts.push_back({text, otherPaper});
  }
  // The page's paper is named once, where the first other paper stood.
  QList<QByteArray> sent;
  for (const Part& part : parts) {
    if (!part.otherPaper) {
      sent.push_back(part.text);
    } else if (!pagePaperNamed) {
      sent.push_back(page.key().toLocal8Bit());
      pagePaperNamed = true;
    }
  }
  return sent.join(',');
}

}  // namespace

DefaultQueue FindDefaultQueue() {
  DefaultQueue found;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return found;
  found.name = QString::fromUtf8(dest->name);
  if (dest->instance && *dest->instance)
    found.name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
  for (int i = 0; i < dest->num_options; ++i)
    found.options.emplace_back(dest->options[i].name, dest->options[i].value);
  cupsFreeDests(1, dest);
  return found;
}

TQueuedPrint::TQueuedPrint(const QPrinterInfo& queue, PrintOptions saved)
    : queue_(queue.printerName()),
      saved_(std::move(saved)),
      queueSizes_(queue.supportedPageSizes()),
      printer_(queue, QPrinter::HighResolution) {
  // A printer made for a queue starts on A4 and stays there whenever the
  // queue offers A4, so a Letter printer would be sent an A4 page. The
  // queue's own default paper (its PPD, and the user's lpoptions) is set
  // while the printer is still the queue's, which knows that paper's
  // printable margins. Qt starts a printer at the larger of 10 pt and its
  // paper's printable margins, and a new paper keeps the old margins
  // wherever they are wide enough: every paper, A4 included, is put at its
  // own printable corner instead, as a printer's device pixels are.
  const QPageSize paper = queue.defaultPageSize();
  if (paper.isValid() && printer_.setPageSize(paper)) {
    const QPageLayout layout = printer_.pageLayout();
    printer_.setPageMargins(layout.minimumMargins(), layout.units());
  }
  // What the queue's printer starts with: its default paper and margins, its
  // sides. A PDF printer starts in colour and forgets the rest when the
  // format changes. Qt's printer is grey only on a printer without colour;
  // the queue's own default colour mode, or the user's, is among the saved
  // options.
  const QPageLayout page = printer_.pageLayout();
  const QByteArray* colourMode = FindOption(saved_, "print-color-mode");
  const bool greyOnly =
      colourMode ? Monochrome(*colourMode) : printer_.colorMode() == QPrinter::GrayScale;
  duplex_ = printer_.duplex();
  copies_ = printer_.copyCount();
  collate_ = printer_.collateCopies();
  if (!file_.open()) return;
  feed_ = std::make_unique<FileFeed>(file_.handle());
  file_.close();
  if (!feed_->Ok()) return;
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setOutputFileName(QString::fromStdString(feed_->Path()));
  printer_.setPageLayout(page);
  if (greyOnly) printer_.setColorMode(QPrinter::GrayScale);
  ready_ = true;
}

bool TQueuedPrint::Written() { return ready_ && feed_->Finish(); }

QString TQueuedPrint::Submit() {
  // The options of Qt's CUPS engine (QCupsPrintEnginePrivate::closePrintDevice,
  // the same in Qt 6.4 and 6.8), so that an accepted job prints as it did when
  // Qt handed it over itself.
  const QPageLayout page = printer_.pageLayout();
  const bool landscape = page.orientation() == QPageLayout::Landscape;
  PrintOptions options;
  options.emplace_back("media", page.pageSize().key().toLocal8Bit());
  if (copies_ > 1) {
    options.emplace_back("copies", QByteArray::number(copies_));
    if (collate_) options.emplace_back("Collate", "True");
  }
  switch (duplex_) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (landscape) options.emplace_back("landscape", "");
  // Then every option of the destination, as lp sends them. Where Qt's
  // engine has a value of its own for one (the paper or the sides the user
  // saved: the server's defaults name neither), lp's value goes. lp sends
  // the user's own document, whatever its paper; ours is drawn on the
  // page's, so a saved paper that the page is not on stays out of the job,
  // and the trays and media types saved with it go on.
  for (const auto& [name, saved] : saved_) {
    QByteArray value = saved;
    if (SameName(name, "media")) {
      value = MediaForPage(saved, page.pageSize(), queueSizes_);
      if (value.isEmpty()) continue;
    } else if (SameName(name, "PageSize") || SameName(name, "PageRegion")) {
      const std::optional<QSizeF> size = PaperSize(saved.trimmed(), queueSizes_);
      if (!size || !IsPagePaper(*size, page.pageSize())) continue;
    }
    auto same = std::find_if(options.begin(), options.end(),
                             [&](const auto& option) { return SameName(option.first, name.constData()); });
    if (same == options.end()) options.emplace_back(name, value);
    else same->second = value;
  }

  std::vector<cups_option_t> cupsOptions;
  for (auto& [name, value] : options) cupsOptions.push_back({name.data(), value.data()});

  // An instance is only a set of option defaults on the client side: CUPS
  // knows the queue by its name alone.
  const QByteArray queue = queue_.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
  const int id = cupsPrintFile(queue.constData(), file_.fileName().toLocal8Bit().constData(),
                               printer_.docName().toUtf8().constData(),
                               static_cast<int>(cupsOptions.size()), cupsOptions.data());
  if (id != 0) return {};
  // The scheduler's own words, in the user's language where it has them.
  const char* reason = cupsLastErrorString();
  return QString::fromUtf8(reason && *reason ? reason : ippErrorString(cupsLastError()));
}

// The printer's messages are the platform's own, French in both builds; a
// queue's refusal comes in CUPS's words.
QString PrintOnDefaultQueue(const std::function<QString(QPrinter&)>& drawPage) {
  DefaultQueue found = FindDefaultQueue();
  const QPrinterInfo info =
      found.name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(found.name);
  if (info.isNull()) return QString::fromUtf8("Aucune imprimante par défaut n'est disponible.");
  TQueuedPrint job(info, std::move(found.options));
  if (!job.Ready()) return QString::fromUtf8("L'imprimante n'a pas pu commencer le document.");
  const QString error = drawPage(job.Printer());
  if (!error.isEmpty()) return error;
  // A document cut short (a full disk) is not queued: the printer would get
  // a broken job while the user believes the page printed.
  if (!job.Written()) return QString::fromUtf8("L'imprimante n'a pas pu terminer le document.");
  return job.Submit();
}
