#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>

class DialogService;
class MainDatabase;
class MainSettings;
class PrinterService;

// Shown by the draw screen when every prize is full: start again (after a backup of all results),
// export, reveal the seed of the public record, print, play the winners back, or cancel.
class frmAskEnd final : public QDialog
{
    Q_OBJECT
public:
    // How the dialog was closed; also its exec() result. Export and print keep it open.
    enum EndChoice { Cancel = 0, Restart, Playback };
    Q_ENUM(EndChoice)

    frmAskEnd(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
              PrinterService& printer, QWidget* parent = nullptr);

    EndChoice choice() const { return m_choice; }
    // The clock of the backup file's name; tests set a fixed time.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void restart();
    void exportList();
    void exportWorkbook();
    // "公布种子": the end of the sealed draw (WinnersExport::revealSeed).
    void revealSeed();
    void printList();
    void playback();

signals:
    // All results were erased: the draw screen loads its start prize with the buttons reset.
    void resultsReset();
    // The draw screen starts the winner playback.
    void playbackRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(EndChoice choice);

    MainDatabase& m_db;
    MainSettings& m_settings;
    QString m_home;
    DialogService& m_dialogs;
    PrinterService& m_printer;
    EndChoice m_choice = Cancel;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
