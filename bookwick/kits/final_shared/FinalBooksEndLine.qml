import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The note under a comparison cut back to the day the books were last synced, 8 below what precedes it.
//   booksEndYmd (yyyyMMdd).
Item {
    id: root
    property string booksEndYmd
    implicitWidth: 360
    implicitHeight: line.implicitHeight + 8

    FinalBooksEndNote {
        id: note
        ymd: root.booksEndYmd
    }
    StyledText {
        id: line
        objectName: "final-books-end-line"
        role: "reportBody"
        y: 8
        width: root.width
        wrapMode: Text.Wrap
        text: note.text
    }
}
