pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.VoucherPrompt

// One row of the details card, the before-posting strip or the date offer: an eyebrow, a divider, a line of
// text, a filled category with its summary, a strip question with "Skip", a wrapping group of buttons, or
// the strip's one-line box.
Rectangle {
    id: cell
    required property var entry
    property bool busy: false
    // The entry view's state object, which takes the taps.
    property var owner: null
    readonly property real s: AppTypography.scale
    readonly property int kind: entry.kind
    objectName: kind === PromptRowKind.Detail || kind === PromptRowKind.StripText ? entry.rowKey : "entry." + entry.rowKey
    height: !visible ? 0
          : kind === PromptRowKind.Divider ? 13
          : kind === PromptRowKind.Eyebrow ? eyebrowText.implicitHeight + 10
          : kind === PromptRowKind.Buttons ? flow.implicitHeight + 10
          : kind === PromptRowKind.StripText ? stripBox.implicitHeight + 8
          : kind === PromptRowKind.Ask ? Math.max(44, askText.implicitHeight + 8)
          : kind === PromptRowKind.Detail ? Math.max(52, detailCol.implicitHeight + 16)
          : plainText.implicitHeight + 8
    radius: 10
    color: kind === PromptRowKind.Detail && area.pressed ? AppColors.line : "transparent"

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: AppColors.infoBg
        opacity: cell.entry.glow ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
    }

    Rectangle {
        visible: cell.kind === PromptRowKind.Divider
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: AppColors.line
    }
    VText {
        id: eyebrowText
        objectName: cell.kind === PromptRowKind.Eyebrow ? cell.entry.rowKey : ""
        visible: cell.kind === PromptRowKind.Eyebrow
        x: 14
        y: 6
        width: parent.width - 28
        elide: Text.ElideRight
        text: cell.kind === PromptRowKind.Eyebrow ? cell.entry.text : ""
        font.pixelSize: 12 * cell.s
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        // On the glow the grey would fade into the blue.
        color: cell.entry.glow ? AppColors.infoFg : AppColors.textSecondary
    }
    VText {
        id: plainText
        visible: cell.kind === PromptRowKind.Plain
        x: 14
        y: 4
        width: parent.width - 28
        wrapMode: Text.Wrap
        text: cell.kind === PromptRowKind.Plain ? cell.entry.text : ""
        font.pixelSize: (cell.entry.tone === "muted" ? 13.5 : 15) * cell.s
        font.weight: cell.entry.tone === "muted" ? Font.Normal : Font.DemiBold
        color: cell.entry.glow ? AppColors.infoFg : cell.entry.tone === "muted" ? AppColors.textSecondary : AppColors.textPrimary
    }

    // A filled category: its title, the summary and the note of what stays in Velmora.
    Column {
        id: detailCol
        visible: cell.kind === PromptRowKind.Detail
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28 - chevron.width - 6
        spacing: 2
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: cell.kind === PromptRowKind.Detail ? cell.entry.text : ""
            font.pixelSize: 15 * cell.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        VText {
            objectName: cell.kind === PromptRowKind.Detail ? cell.entry.rowKey + ".summary" : ""
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: cell.kind === PromptRowKind.Detail ? cell.entry.sub : ""
            font.pixelSize: 14 * cell.s
            color: AppColors.textBody
        }
        VText {
            objectName: cell.kind === PromptRowKind.Detail ? cell.entry.rowKey + ".note" : ""
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: cell.kind === PromptRowKind.Detail ? cell.entry.note : ""
            font.pixelSize: 12.5 * cell.s
            color: AppColors.textSecondary
        }
    }
    VText {
        id: chevron
        visible: cell.kind === PromptRowKind.Detail
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "›"
        font.family: "DejaVu Sans"
        font.pixelSize: 20 * cell.s
        color: AppColors.textSecondary
    }
    MouseArea {
        id: area
        enabled: cell.kind === PromptRowKind.Detail && !cell.busy
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: cell.entry.text
        onClicked: cell.owner.tapRow(cell.entry.rowKey)
    }

    // A strip question with its "Skip".
    VText {
        id: askText
        visible: cell.kind === PromptRowKind.Ask
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28 - skipBox.width - 8
        wrapMode: Text.Wrap
        text: cell.kind === PromptRowKind.Ask ? cell.entry.text : ""
        font.pixelSize: 15 * cell.s
        font.weight: Font.DemiBold
        color: AppColors.textPrimary
    }
    Row {
        id: skipBox
        visible: cell.kind === PromptRowKind.Ask
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: cell.kind === PromptRowKind.Ask ? cell.entry.buttons : []
            delegate: VButton {
                required property var modelData
                objectName: modelData.key
                role: VButton.Text
                look: PromptLooks.link
                text: modelData.label
                active: modelData.enabled && !cell.busy
                onTapped: cell.owner.tapButton(modelData.key)
            }
        }
    }

    // A wrapping group of buttons: the add buttons, the strip's answers, the date offer's two.
    Flow {
        id: flow
        visible: cell.kind === PromptRowKind.Buttons
        x: 14
        y: 5
        width: parent.width - 28
        spacing: 8
        Repeater {
            model: cell.kind === PromptRowKind.Buttons ? cell.entry.buttons : []
            delegate: VButton {
                id: b
                required property var modelData
                objectName: modelData.key
                role: b.modelData.primary ? VButton.Primary : VButton.Secondary
                look: b.modelData.primary ? PromptLooks.rowPrimary : PromptLooks.rowSecondary
                text: (modelData.plus ? "+  " : "") + modelData.label
                // "Keep" and the more button stay live while a reading runs.
                active: modelData.enabled && (!cell.busy || modelData.action === "keep" || modelData.action === "more")
                maxWidth: flow.width
                borderColor: b.modelData.primary ? "transparent" : b.active ? AppColors.infoBg : AppColors.line
                onTapped: cell.owner.tapButton(modelData.key)
            }
        }
    }

    PromptStripText {
        id: stripBox
        visible: cell.kind === PromptRowKind.StripText
        x: 14
        y: 4
        width: parent.width - 28
        field: ({ key: cell.entry.value, say: cell.entry.sub, label: cell.entry.sub,
                  keyboard: cell.entry.number ? "number" : "text" })
        busy: cell.busy
        onSave: (text) => cell.owner.saveStripText(cell.entry.rowKey, text)
    }
}
