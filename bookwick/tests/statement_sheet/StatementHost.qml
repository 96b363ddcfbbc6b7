import QtQuick
import Velmora
import Velmora.StatementSheet

// A statement as a report screen places it: the sheet, its tie line and its footnote, in a page that
// scrolls, at most 720 wide.
Rectangle {
    id: host
    property string leftHeading: "DEBIT ₹"
    property string rightHeading: "CREDIT ₹"
    property statementSections sections
    property string sentence
    property var issues: []
    property var extra: undefined
    color: AppColors.background

    Flickable {
        id: page
        objectName: "statement-page"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        Column {
            id: column
            width: Math.min(host.width - 32, 720)
            x: (host.width - width) / 2
            y: 16
            spacing: 12
            StatementSheet {
                width: parent.width
                leftHeading: host.leftHeading
                rightHeading: host.rightHeading
                sections: host.sections
            }
            StatementTieLine {
                width: parent.width
                sentence: host.sentence
                issues: host.issues
            }
            StatementFootnote {
                width: parent.width
                extra: host.extra
            }
        }
    }
}
