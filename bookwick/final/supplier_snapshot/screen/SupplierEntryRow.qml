import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// One entry of the supplier's ledger: the icon and the voucher number (or type), the type and date, the
// amounts right-aligned beneath, and a divider. The whole row is one tap target.
//   partKey, icon, words, value, firstAmount, firstLabel, secondAmount, secondLabel, guid (the model roles of
//   a part); tapped().
Item {
    id: row
    required property string partKey
    required property string icon
    required property string words
    required property string value
    required property string firstAmount
    required property string firstLabel
    required property string secondAmount
    required property string secondLabel
    required property string guid
    property bool enabled: true
    signal tapped()
    objectName: partKey
    implicitHeight: column.implicitHeight + 13
    Accessible.role: Accessible.Button
    Accessible.name: words + ", " + value
    activeFocusOnTab: true
    Keys.onReturnPressed: row.tapped()
    Keys.onSpacePressed: row.tapped()

    Column {
        id: column
        width: parent.width
        y: 6
        spacing: 3
        Row {
            width: parent.width
            spacing: 8
            SupplierGlyph {
                objectName: "entry-icon-" + row.icon
                kind: row.icon
                width: 16 * AppTypography.scale
                height: width
                color: AppColors.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText { width: parent.width - 30; role: "rowName"; elide: Text.ElideRight; text: row.words }
        }
        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: row.value }
        Row {
            anchors.right: parent.right
            spacing: 4
            QbExactAmount { objectName: "entry-first"; width: implicitWidth; wrap: true; prominent: true; text: row.firstAmount; align: Text.AlignRight }
            StyledText { visible: row.firstLabel !== ""; role: "caption"; text: row.firstLabel; anchors.bottom: parent.bottom }
            Item { visible: row.secondAmount !== ""; width: 8; height: 1 }
            QbExactAmount { objectName: "entry-second"; visible: row.secondAmount !== ""; width: implicitWidth; wrap: true; prominent: true; text: row.secondAmount; align: Text.AlignRight }
            StyledText { visible: row.secondLabel !== ""; role: "caption"; text: row.secondLabel; anchors.bottom: parent.bottom }
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
    Rectangle { anchors.fill: parent; color: "transparent"; radius: 6; border.width: row.activeFocus ? 2 : 0; border.color: AppColors.accent }
    MouseArea { anchors.fill: parent; enabled: row.enabled; onClicked: row.tapped() }
}
