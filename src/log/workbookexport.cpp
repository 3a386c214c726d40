/*
 * Exports a LogGrid to an .xlsx workbook with libxlsxwriter, writing every cell, empty or not,
 * with a text format. The workbook is built in a temporary ".part" file beside the target. It is
 * given the target's permissions and renamed over the target only once it has closed without
 * error, so a throw or a cancel leaves the target as it was. The Workbook class frees an
 * unfinished workbook when it leaves scope. QTemporaryFile deletes the part file unless the rename
 * happened. Every error raises TellarinError through cannotCreate().
 */
#include "log/workbookexport.h"

#include "base/tellarinerror.h"
#include "log/loggrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

[[noreturn]] void cannotCreate(const QString &fileName, const QString &reason)
{
    throw TellarinError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The temporary file is private to us (0600); the finished workbook gets the
// permissions a newly created file would have, or those of the file it
// replaces.
QFile::Permissions finishedPermissions(const QString &fileName)
{
    if (QFileInfo target(fileName); target.exists())
        return target.permissions();
    // The umask can only be read by setting it, so it is put back at once. With mask 022, mode is
    // 0644: owner read and write, group and others read.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    const std::pair<mode_t, QFile::Permissions> bits[] = {
        {S_IRUSR, QFile::ReadOwner | QFile::ReadUser},
        {S_IWUSR, QFile::WriteOwner | QFile::WriteUser},
        {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup},
        {S_IROTH, QFile::ReadOther},
        {S_IWOTH, QFile::WriteOther},
    };
    for (const auto &[bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

// Owns the workbook until it is closed; a workbook dropped on the way is
// freed without writing anything.
class Workbook
{
public:
    Workbook(const QString &fileName, const QByteArray &path)
        : m_fileName(fileName)
    {
        lxw_workbook_options options {};
        // In constant-memory mode rows are streamed out in order and must be written row by row,
        // which the export loop does by keeping rows in the outer loop.
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(path.constData(), &options);
        if (!m_workbook)
            cannotCreate(fileName, QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    }
    ~Workbook()
    {
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_workbook; }

    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            cannotCreate(m_fileName, QString::fromUtf8(lxw_strerror(error)));
    }

    void close()
    {
        // workbook_close() frees the workbook even when it fails, so the pointer is cleared first
        // to keep the destructor from freeing it again.
        const lxw_error error = workbook_close(std::exchange(m_workbook, nullptr));
        check(error);
    }

private:
    QString m_fileName;
    lxw_workbook *m_workbook = nullptr;
};

} // namespace

bool WorkbookExport::SaveToXLS(const LogGrid &grid, const QString &fileName,
                               const Progress &progress)
{
    const int rows = grid.gridRowCount();
    const int columns = grid.ColCount();
    // The limits are checked before any file is created, so a table that is too large leaves
    // nothing behind.
    if (rows > MaximumRows)
        cannotCreate(fileName,
                     QStringLiteral("A sheet holds at most %1 rows; the table has %2")
                         .arg(MaximumRows)
                         .arg(rows));
    if (columns > MaximumColumns)
        cannotCreate(fileName,
                     QStringLiteral("A sheet holds at most %1 columns; the table has %2")
                         .arg(MaximumColumns)
                         .arg(columns));

    const QFileInfo target(fileName);
    // The part file sits in the target's directory so that the rename stays within one file
    // system; QTemporaryFile replaces the XXXXXX with a unique suffix.
    QTemporaryFile partial(target.absolutePath() + QLatin1Char('/') + target.fileName()
                           + QStringLiteral(".XXXXXX.part"));
    if (!partial.open())
        cannotCreate(fileName, partial.errorString());
    // Closed so that libxlsxwriter can open it by name; QTemporaryFile still removes it when it
    // goes out of scope.
    partial.close();

    {
        Workbook workbook(fileName, QFile::encodeName(partial.fileName()));
        lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), nullptr);
        lxw_format *text = workbook_add_format(workbook.get());
        if (!sheet || !text)
            workbook.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        // Cells formatted as text stay texts when edited, and the empty ones
        // still mark the table's extent.
        format_set_num_format(text, "@");

        QByteArray bytes;
        for (int row = 0; row < rows; ++row) {
            // Progress is reported every ProgressStep rows; a false answer cancels, the workbook
            // is freed unwritten and the part file is removed.
            if (progress && row % ProgressStep == 0 && !progress(row, rows))
                return false;
            for (int column = 0; column < columns; ++column) {
                QString cell = grid.cell(column, row);
                // "a\r\nb" becomes "a\nb", so a cell keeps its line breaks without carriage
                // returns.
                cell.remove(QLatin1Char('\r'));
                const auto r = lxw_row_t(row);
                const auto c = lxw_col_t(column);
                if (cell.isEmpty()) {
                    workbook.check(worksheet_write_blank(sheet, r, c, text));
                } else {
                    // The UTF-8 bytes must stay alive for the duration of the write call.
                    bytes = cell.toUtf8();
                    workbook.check(worksheet_write_string(sheet, r, c, bytes.constData(), text));
                }
            }
        }
        if (progress && !progress(rows, rows))
            return false;
        workbook.close();
    }

    if (!partial.setPermissions(finishedPermissions(fileName)))
        cannotCreate(fileName, partial.errorString());
    // On POSIX, rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        cannotCreate(fileName, systemReason(errno));
    // After the rename the part file's name no longer exists, so auto-removal is turned off to
    // keep QTemporaryFile from trying to delete it.
    partial.setAutoRemove(false);
    return true;
}
