#pragma once

#include <QDoubleSpinBox>

#include <optional>

namespace tavelor {

// A length in millimetres as measured, to a tenth, in French form ("62,4").
// Empty means not measured. Its range lets any length typed stand, so that one
// the program cannot date is refused beside it rather than cut short.
class LengthBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit LengthBox(QWidget *parent = nullptr);

    std::optional<double> length() const;
    void setLength(std::optional<double> mm);

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
};

} // namespace tavelor
