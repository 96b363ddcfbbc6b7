pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.VoucherPrompt

// The batch page: each stock line that needs batches, its rows (batch, quantity, value, godown) and what is
// left to split as the server read it. It keeps the light report look whatever the app's theme. Every edit
// goes to the state; the values it shows untyped are the server's.
Flickable {
    id: view
    required property var viewState
    readonly property var bp: viewState.batchPage
    readonly property real s: AppTypography.scale
    readonly property color paper: AppColors.promptBatchPaper
    readonly property color ink: AppColors.promptInk
    readonly property color body: AppColors.promptBodyInk
    readonly property color danger: AppColors.promptErrorInk
    readonly property color rule: AppColors.promptBatchRule
    objectName: "batch.editor"
    contentHeight: col.implicitHeight + 32
    clip: true
    onMovementStarted: Keyboard.hide()

    Rectangle { parent: view; anchors.fill: parent; z: -1; color: view.paper }

    // One choice of the choices sheet: its title over its subtitle. Apart from the sheet, so nothing in the sheet's
    // deferred content has an id.
    component ChoiceRow: ItemDelegate {
        id: choiceRow
        required property var modelData
        enabled: modelData.value !== ""
        contentItem: Column {
            Text { textFormat: Text.PlainText; text: choiceRow.modelData.title; font.pixelSize: 15 * AppTypography.scale; color: AppColors.promptInk; width: parent.width; elide: Text.ElideRight }
            Text { textFormat: Text.PlainText; visible: text !== ""; text: choiceRow.modelData.subtitle; font.pixelSize: 12.5 * AppTypography.scale; color: AppColors.promptBodyInk; width: parent.width; elide: Text.ElideRight }
        }
    }
    component Field: TextField {
        id: f
        required property string label
        font.family: "Inter"
        font.pixelSize: 15 * view.s
        font.weight: Font.DemiBold
        color: view.ink
        enabled: !view.bp.locked
        // The label stays in the box above the text, so a filled field still says what it holds.
        topPadding: 8 + caption.implicitHeight
        bottomPadding: 6
        Text {
            id: caption
            textFormat: Text.PlainText
            x: 10
            y: 5
            width: f.width - 20
            elide: Text.ElideRight
            text: f.label
            font.pixelSize: 11.5 * view.s
            color: AppColors.promptSupportInk
        }
        background: Rectangle {
            implicitHeight: 48
            radius: 8
            color: AppColors.promptBatchPaper
            border.width: f.activeFocus ? 1.6 : 1
            border.color: f.activeFocus ? AppColors.promptBatchAccent : view.rule
        }
    }

    Column {
        id: col
        x: 16
        y: 16
        width: view.width - 32
        spacing: 10

        ProgressBar {
            objectName: "batch.checking"
            visible: view.bp.checking
            width: parent.width
            height: 3
            indeterminate: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "batch.error"
            visible: view.bp.error !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.bp.error
            font.pixelSize: 14 * view.s
            color: view.danger
        }
        Text {
            visible: view.bp.items.count === 0
            text: "No batch details needed."
            font.pixelSize: 15 * view.s
            color: view.body
        }
        Repeater {
            model: view.bp.items
            delegate: Column {
                id: item
                required property string itemKey
                required property bool isPlan
                required property bool isRow
                required property bool isFoot
                required property string planId
                required property int rowKey
                required property int place
                required property string title
                required property string sub
                required property string value
                required property string batchName
                required property string qty
                required property string amount
                required property string amountMoney
                required property string alternateQty
                required property string godown
                required property string qtyLabel
                required property string altLabel
                required property bool alternate
                required property bool history
                required property bool remaining
                required property string note
                required property string remainingLine
                required property string leftLine
                required property var issues
                required property bool valid
                readonly property string rowId: isRow ? planId + "." + place : "_" + itemKey
                width: col.width
                spacing: 8

                // The line's head.
                Text {
                    textFormat: Text.PlainText
                    visible: item.isPlan
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.title
                    font.pixelSize: 18 * view.s
                    font.weight: Font.ExtraBold
                    color: view.ink
                }
                Text {
                    textFormat: Text.PlainText
                    visible: item.isPlan
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.sub
                    font.pixelSize: 14.5 * view.s
                    font.weight: Font.DemiBold
                    color: view.ink
                }
                Text {
                    textFormat: Text.PlainText
                    visible: item.isPlan
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.value
                    font.pixelSize: 14.5 * view.s
                    font.weight: Font.DemiBold
                    color: view.ink
                }

                // A row.
                Item {
                    visible: item.isRow
                    width: parent.width
                    height: visible ? Math.max(rowTitle.implicitHeight, removeButton.height) : 0
                    Text {
                        id: rowTitle
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.title
                        font.pixelSize: 15 * view.s
                        font.weight: Font.Bold
                        color: view.ink
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        VButton {
                            objectName: item.rowId + ".history"
                            role: VButton.Text
                            look: PromptLooks.link
                            visible: item.history
                            active: !view.bp.locked
                            font: PromptLooks.linkFont(13)
                            text: "Used before"
                            onTapped: choices.openFor(item.planId, item.rowKey, true)
                        }
                        VButton {
                            id: removeButton
                            objectName: item.rowId + ".remove"
                            role: VButton.Icon
                            look: PromptLooks.mark
                            active: !view.bp.locked
                            iconSize: 16 * view.s
                            iconName: "✕"
                            tip: "Remove batch " + (item.place + 1)
                            onTapped: view.bp.removeRow(item.planId, item.rowKey)
                        }
                    }
                }
                Field {
                    objectName: item.rowId + ".batch_name"
                    visible: item.isRow
                    width: parent.width
                    label: "Batch name"
                    text: item.batchName
                    onTextEdited: view.bp.setField(item.planId, item.rowKey, "batch_name", text)
                    onActiveFocusChanged: view.bp.setFocus(item.planId, item.rowKey, "batch_name", activeFocus)
                }
                Row {
                    visible: item.isRow
                    width: parent.width
                    spacing: 8
                    Field {
                        objectName: item.rowId + ".qty"
                        width: (parent.width - 8) / 2
                        label: item.qtyLabel
                        text: item.qty
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onTextEdited: view.bp.setField(item.planId, item.rowKey, "qty", text)
                        onActiveFocusChanged: view.bp.setFocus(item.planId, item.rowKey, "qty", activeFocus)
                    }
                    Field {
                        objectName: item.rowId + ".amount"
                        width: (parent.width - 8) / 2
                        label: "Value · ₹"
                        text: item.amount
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onTextEdited: view.bp.setField(item.planId, item.rowKey, "amount", text)
                        onActiveFocusChanged: view.bp.setFocus(item.planId, item.rowKey, "amount", activeFocus)
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: item.isRow && item.amountMoney !== ""
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: item.amountMoney
                    font.pixelSize: 13 * view.s
                    color: view.body
                }
                VButton {
                    objectName: item.rowId + ".remaining"
                    role: VButton.Text
                    look: PromptLooks.link
                    visible: item.isRow && item.remaining && !view.bp.locked
                    font: PromptLooks.linkFont(13.5)
                    text: "Use remaining quantity"
                    onTapped: view.bp.useRemaining(item.planId, item.rowKey)
                }
                Field {
                    objectName: item.rowId + ".alternate_qty"
                    visible: item.isRow && item.alternate
                    width: parent.width
                    label: item.altLabel
                    text: item.alternateQty
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: view.bp.setField(item.planId, item.rowKey, "alternate_qty", text)
                    onActiveFocusChanged: view.bp.setFocus(item.planId, item.rowKey, "alternate_qty", activeFocus)
                }
                VButton {
                    objectName: item.rowId + ".godown"
                    role: VButton.Text
                    look: PromptLooks.link
                    visible: item.isRow
                    width: parent.width
                    active: !view.bp.locked
                    color: view.ink
                    wrap: false
                    labelFills: true
                    elide: Text.ElideRight
                    text: "⌂  " + item.godown
                    onTapped: choices.openFor(item.planId, item.rowKey, false)
                }
                Rectangle { visible: item.isRow; width: parent.width; height: 1; color: view.rule }

                // The line's foot.
                VButton {
                    objectName: item.isFoot ? item.planId + ".add" : ""
                    role: VButton.Secondary
                    look: PromptLooks.sheetOutlined
                    visible: item.isFoot
                    active: !view.bp.locked
                    minHeight: 44
                    font: PromptLooks.linkFont(14)
                    text: "+  Add batch"
                    onTapped: view.bp.addRow(item.planId)
                }
                Text {
                    textFormat: Text.PlainText
                    visible: item.isFoot && item.note.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.note
                    font.pixelSize: 14 * view.s
                    color: view.body
                }
                Text {
                    textFormat: Text.PlainText
                    visible: item.isFoot && item.remainingLine !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.remainingLine
                    font.pixelSize: 14 * view.s
                    color: view.ink
                }
                Text {
                    textFormat: Text.PlainText
                    visible: item.isFoot && item.leftLine !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.leftLine
                    font.pixelSize: 14 * view.s
                    color: view.ink
                }
                Repeater {
                    model: item.isFoot ? item.issues : []
                    delegate: Text {
                        required property string modelData
                        textFormat: Text.PlainText
                        width: item.width
                        wrapMode: Text.Wrap
                        text: modelData
                        font.pixelSize: 14 * view.s
                        color: view.danger
                    }
                }
                Text {
                    visible: item.isFoot && item.valid && item.note.length === 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Batch split matches this item."
                    font.pixelSize: 14 * view.s
                    font.weight: Font.DemiBold
                    color: AppColors.promptBatchAccent
                }
            }
        }
    }

    // The "Used before" and godown lists: a sheet of 55% of the page, searched by name.
    Popup {
        id: choices
        objectName: "batch.choices"
        property string planId
        property int rowKey: 0
        property bool history: false
        property string query: ""
        readonly property var options: view.bp.choices(planId, history, query)
        function openFor(p, r, h) {
            planId = p
            rowKey = r
            history = h
            query = ""
            open()
        }
        parent: view
        x: 0
        y: view.height - height
        width: view.width
        height: view.height * 0.55
        modal: true
        padding: 16
        background: Rectangle { color: AppColors.promptBatchPaper; radius: 14 }
        contentItem: Column {
            spacing: 8
            Text {
                textFormat: Text.PlainText
                text: choices.history ? "Used before" : "Choose godown"
                font.pixelSize: 17 * view.s
                font.weight: Font.Bold
                color: view.ink
            }
            Text {
                visible: choices.history
                width: parent.width
                wrapMode: Text.Wrap
                text: "Previous entries, not available stock."
                font.pixelSize: 13 * view.s
                color: view.body
            }
            Field {
                objectName: "batch.choice.search"
                width: parent.width
                label: choices.history ? "Search batch name" : "Search godown"
                text: choices.query
                onTextEdited: choices.query = text
            }
            ListView {
                width: parent.width
                height: choices.availableHeight - y
                clip: true
                model: choices.options.length > 0 ? choices.options : [{ "value": "", "title": "No match", "subtitle": "Go back to type a batch name." }]
                delegate: ChoiceRow {
                    width: ListView.view.width
                    onClicked: {
                        view.bp.choose(choices.planId, choices.rowKey, choices.history, modelData.value)
                        choices.close()
                    }
                }
            }
        }
    }
}
