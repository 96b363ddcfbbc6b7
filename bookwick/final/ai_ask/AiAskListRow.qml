import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.AiAsk

// One row of the intro, the saved sheet or the suggestion strip: a section head, a line of text, a
// button, or a question row with its caption and star. Roles as AiAskListRow gives them.
Item {
    id: row
    required property string rowKey
    required property int kind
    required property string text
    required property string caption
    required property string icon
    required property string action
    required property string star
    required property bool highlighted
    required property var bold
    property bool dark: AppTheme.dark
    readonly property real s: AppTypography.scale
    signal tapped(string action)

    function escaped(t) {
        return t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    function boldMarkup() {
        let out = "", at = 0
        for (const range of row.bold) {
            if (range[0] > at) out += escaped(row.text.substring(at, range[0]))
            out += "<b>" + escaped(row.text.substring(range[0], range[1])) + "</b>"
            at = Math.max(at, range[1])
        }
        return out + escaped(row.text.substring(at))
    }
    objectName: rowKey
    implicitHeight: kind === AiAskRows.Row ? Math.max(48, rowColumn.implicitHeight + 16)
                                   : Math.max(kind === AiAskRows.Button || action !== "" ? 40 : 24, label.implicitHeight + 8)

    // Head, text or button.
    VText {
        id: label
        visible: row.kind !== AiAskRows.Row
        width: parent.width - (clear.visible ? clear.width + 8 : 0)
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        wrapMode: Text.Wrap
        font.pixelSize: (row.kind === AiAskRows.Head ? 13 : 14) * row.s
        font.weight: row.kind === AiAskRows.Head ? Font.DemiBold : Font.Normal
        color: row.kind === AiAskRows.Button ? AppColors.brandInkFor(row.dark)
                                     : row.kind === AiAskRows.Head ? AppColors.textSecondaryFor(row.dark)
                                                           : AppColors.textPrimaryFor(row.dark)
        TapHandler { enabled: row.kind === AiAskRows.Button; onTapped: row.tapped(row.action) }
    }
    VButton {
        id: clear
        role: VButton.Text
        look: AiAskLooks.text
        objectName: "ai-ask-recent-clear"
        visible: row.kind === AiAskRows.Head && row.action === "clear"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "Clear"
        onTapped: row.tapped(row.action)
    }

    Rectangle {
        visible: row.kind === AiAskRows.Row
        anchors.fill: parent
        radius: 10
        color: row.highlighted ? AppColors.lineFor(row.dark) : AppColors.surfaceFor(row.dark)
        border.width: 1
        border.color: AppColors.lineFor(row.dark)
        Behavior on color { ColorAnimation { duration: 200 } }
        TapHandler { onTapped: row.tapped(row.action) }
        Column {
            id: rowColumn
            x: 12
            width: parent.width - 24 - (starButton.visible ? starButton.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VText {
                objectName: row.rowKey + "-text"
                width: parent.width
                // The matched words in bold: markup made here from the escaped wording.
                textFormat: row.bold.length > 0 ? Text.StyledText : Text.PlainText
                text: row.bold.length > 0 ? row.boldMarkup() : row.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 14 * row.s
                color: AppColors.textPrimaryFor(row.dark)
            }
            VText {
                width: parent.width
                visible: row.caption !== ""
                text: row.caption
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 12 * row.s
                color: AppColors.textSecondaryFor(row.dark)
            }
        }
        VButton {
            id: starButton
            role: VButton.Text
            look: AiAskLooks.text
            objectName: "ai-ask-star-" + row.rowKey
            visible: row.star !== ""
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.star === "on" ? "★" : "☆"
            onTapped: row.tapped("star:" + row.action)
            tip: row.star === "on" ? "Remove from favourites" : "Add to favourites"
            accessibleName: text
        }
    }
}
