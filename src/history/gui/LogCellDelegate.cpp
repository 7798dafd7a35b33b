#include "history/gui/LogCellDelegate.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include "history/HistoryLog.h"

namespace {
// Sign and digits can be typed; only a whole number that the column holds is
// acceptable, so Enter and Tab leave a larger one in its editor, not dropped.
class WholeNumberValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& text, int&) const override {
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{0,10}")));
    if (!shape.match(text).hasMatch()) return Invalid;
    const QByteArray digits = text.toLatin1();
    int32_t n = 0;
    return history::ParseNumber(std::string_view(digits.constData(), digits.size()), &n) ==
                   history::NumberText::Refused
               ? Intermediate
               : Acceptable;
  }
};
}  // namespace

QWidget* LogCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (index.column() == history::kDateColumn) {
    edit->setMaxLength(history::kDateMaxChars);
  } else {
    edit->setValidator(new WholeNumberValidator(edit));
  }
  editor_ = edit;
  return edit;
}

void LogCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // A cell with no value opens empty: a new record's number cells hold a null
  // integer, whose text is "0", and passing them would store that 0.
  const QVariant value = index.data(Qt::EditRole);
  static_cast<QLineEdit*>(editor)->setText(value.isNull() ? QString() : value.toString());
}

void LogCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // An editor opened and closed without a key changes nothing: handing its
  // text back would count as a value, and a new record nobody typed into
  // would be written blank. A text typed and then erased is a change.
  auto* edit = static_cast<QLineEdit*>(editor);
  if (!edit->isModified()) return;
  model->setData(index, edit->text(), Qt::EditRole);
}
