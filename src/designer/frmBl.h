#pragma once

#include <QDialog>

// "什么是变量呢?": how the words beginning with "$" in a text become the prize being drawn.
class frmBl final : public QDialog
{
    Q_OBJECT
public:
    explicit frmBl(QWidget* parent = nullptr);
};
