pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// The information button of a list of entries ("These entries") and its sheet.
//   paragraphs: a list model of {text, role} (CustomerParagraph.Role).
Item {
    id: about
    property var paragraphs: null
    width: 44; height: 44
    Accessible.role: Accessible.Button
    Accessible.name: "About These entries"
    StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "ⓘ" }
    VTapArea { Accessible.name: "About These entries"; onTapped: sheet.open() }
    VToolTip { text: "About These entries" }
    BottomSheet {
        id: sheet
        objectName: "entries-about-sheet"
        parent: Overlay.overlay
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: SheetBody {}
    }

    component SheetBody: Flickable {
        implicitHeight: Math.min(column.implicitHeight + 32, (sheet.parent ? sheet.parent.height : 600) * 0.8)
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            InfoSheetClose { anchors.right: parent.right }
            Repeater {
                model: about.paragraphs
                delegate: StyledText {
                    required property var row
                    width: column.width
                    wrapMode: Text.Wrap
                    role: row.role === CustomerParagraph.Title ? "reportTitle" : row.role === CustomerParagraph.Name ? "reportName" : "reportBody"
                    text: row.text
                }
            }
        }
    }
}
