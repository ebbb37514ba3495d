#pragma once

#include <QDialog>

// The disclaimer: no close box, Esc does nothing; "I agree" is the only way out.
class DisclaimerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DisclaimerDialog(QWidget* parent = nullptr);

    static QString disclaimerText();

public slots:
    void reject() override;
};
