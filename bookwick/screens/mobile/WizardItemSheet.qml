pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The item line sheet over its state: searching the stock items, then the chosen item with its godown, the
// GST rates of a prompt line, quantity, rate and the line amount; Cancel and the confirm button. It answers
// true once saved, false for Cancel and nothing when dismissed.
BottomSheet {
    id: sheet
    objectName: "wizardItemSheet"
    property WizardItemSheetState sheetState: null
    property var result: undefined
    readonly property real s: AppTypography.scale
    signal answered(var saved)

    maxHeightRatio: 1
    cornerRadius: 18
    dragHandle: true
    onClosed: answered(sheet.result)
    onOpened: if (sheet.sheetState && !sheet.sheetState.chosen) search.forceActiveFocus()

    function finish(saved) {
        sheet.result = saved
        sheet.close()
    }

    contentItem: Item {
        implicitHeight: sheet.parent && sheet.sheetState ? Math.round(sheet.parent.height * sheet.sheetState.heightRatio) : 400
        VText {
            id: title
            objectName: "itemSheetTitle"
            x: 20
            width: parent.width - 40
            text: sheet.sheetState ? sheet.sheetState.title : ""
            elide: Text.ElideRight
            font.pixelSize: 17 * sheet.s
            font.bold: true
            color: AppColors.textPrimary
        }

        // Searching.
        Rectangle {
            id: searchBox
            visible: sheet.sheetState && !sheet.sheetState.chosen
            anchors.top: title.bottom
            anchors.topMargin: 12
            x: 16
            width: parent.width - 32
            height: Math.max(44, search.implicitHeight + 12)
            radius: 10
            color: AppColors.surface
            border.width: search.activeFocus ? 2 : 1
            border.color: search.activeFocus ? AppColors.brandInk : AppColors.divider
            VText {
                id: lens
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "⌕"
                font.pixelSize: 16 * sheet.s
                color: AppColors.textSecondary
            }
            TextField {
                id: search
                objectName: "itemSheetSearch"
                anchors.left: lens.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                background: null
                padding: 0
                placeholderText: "Search stock items…"
                placeholderTextColor: AppColors.mutedText
                color: AppColors.textPrimary
                font.pixelSize: 15 * sheet.s
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onTextChanged: {
                    if (!sheet.sheetState)
                        return
                    sheet.sheetState.stockList.search = text
                    stockRows.positionViewAtBeginning()
                }
            }
        }
        ListView {
            id: stockRows
            objectName: "itemSheetRows"
            visible: searchBox.visible
            anchors.top: searchBox.bottom
            anchors.topMargin: 8
            anchors.bottom: buttons.top
            anchors.bottomMargin: 8
            width: parent.width
            clip: true
            model: sheet.sheetState ? sheet.sheetState.stockList.rows : null
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            cacheBuffer: 0
            delegate: Rectangle {
                id: row
                required property string rowKey
                required property int itemIndex
                required property string main
                required property string second
                objectName: "stock-row-" + rowKey
                width: ListView.view.width
                height: rowLines.implicitHeight + 24
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: row.main
                color: rowTap.pressed || row.activeFocus ? AppColors.pillBg : AppColors.surface
                Keys.onReturnPressed: sheet.sheetState.choose(row.itemIndex)
                Column {
                    id: rowLines
                    x: 20
                    y: 12
                    width: parent.width - 40
                    spacing: 2
                    VText {
                        width: parent.width
                        text: row.main
                        elide: Text.ElideRight
                        font.pixelSize: 15 * sheet.s
                        color: AppColors.textPrimary
                    }
                    VText {
                        width: parent.width
                        text: row.second
                        elide: Text.ElideRight
                        font.pixelSize: 12 * sheet.s
                        color: AppColors.textSecondary
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    x: 20
                    width: parent.width - 40
                    height: 1
                    color: AppColors.divider
                }
                TapHandler {
                    id: rowTap
                    onTapped: sheet.sheetState.choose(row.itemIndex)
                }
            }
        }

        // An item chosen.
        Flickable {
            id: form
            visible: sheet.sheetState && sheet.sheetState.chosen
            anchors.top: title.bottom
            anchors.topMargin: 12
            anchors.bottom: buttons.top
            anchors.bottomMargin: 8
            width: parent.width
            clip: true
            contentHeight: formColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: formColumn
                x: 16
                width: form.width - 32
                spacing: 12
                Rectangle {
                    width: parent.width
                    implicitHeight: Math.max(itemLines.implicitHeight, changeLink.implicitHeight) + 20
                    radius: 10
                    color: AppColors.pillBg
                    Column {
                        id: itemLines
                        x: 12
                        y: 10
                        width: parent.width - changeLink.width - 28
                        spacing: 2
                        VText {
                            objectName: "itemSheetName"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: sheet.sheetState ? sheet.sheetState.itemName : ""
                            font.pixelSize: 15 * sheet.s
                            font.bold: true
                            color: AppColors.textPrimary
                        }
                        VText {
                            objectName: "itemSheetMeta"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: sheet.sheetState ? sheet.sheetState.itemMeta : ""
                            font.pixelSize: 12 * sheet.s
                            font.family: "monospace"
                            color: AppColors.textSecondary
                        }
                    }
                    VButton {
                        id: changeLink
                        objectName: "itemSheetChange"
                        role: VButton.Text
                        look: MobileLooks.link
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Change"
                        onTapped: {
                            search.text = ""
                            sheet.sheetState.change()
                        }
                    }
                }
                WizardPickerField {
                    id: godownField
                    objectName: "itemSheetGodown"
                    width: parent.width
                    label: "Godown"
                    value: sheet.sheetState ? sheet.sheetState.godownText : ""
                    muted: sheet.sheetState ? sheet.sheetState.godownMuted : true
                    HoverHandler { id: godownHover }
                    VToolTip { text: "Pick a godown"; visible: godownHover.hovered; delay: 400 }
                    onTapped: godownMenu.popup(godownField, 0, godownField.height)
                    Menu {
                        id: godownMenu
                        Repeater {
                            model: sheet.sheetState ? sheet.sheetState.godownNames : []
                            delegate: MenuItem {
                                required property string modelData
                                required property int index
                                objectName: "itemSheetGodown-" + index
                                text: modelData
                                onTriggered: sheet.sheetState.chooseGodown(index)
                            }
                        }
                    }
                }
                VText {
                    visible: sheet.sheetState && sheet.sheetState.fromPrompt
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "GST on this entry · use 0 where not applicable"
                    font.pixelSize: 12 * sheet.s
                    color: AppColors.textSecondary
                }
                Row {
                    visible: sheet.sheetState && sheet.sheetState.fromPrompt
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: ["CGST", "SGST", "IGST"]
                        delegate: WizardTextField {
                            required property string modelData
                            objectName: "itemSheetRate-" + modelData
                            width: (formColumn.width - 16) / 3
                            label: modelData + " %"
                            text: !sheet.sheetState ? "" : modelData === "CGST" ? sheet.sheetState.cgstText
                                  : modelData === "SGST" ? sheet.sheetState.sgstText : sheet.sheetState.igstText
                            input.inputMethodHints: Qt.ImhFormattedNumbersOnly
                            onEdited: function(text) {
                                if (modelData === "CGST") sheet.sheetState.cgstText = text
                                else if (modelData === "SGST") sheet.sheetState.sgstText = text
                                else sheet.sheetState.igstText = text
                            }
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 10
                    WizardTextField {
                        id: qtyField
                        objectName: "itemSheetQty"
                        width: (parent.width - 10) / 2
                        label: sheet.sheetState ? sheet.sheetState.qtyLabel : "Quantity"
                        hint: "0.000"
                        numeric: true
                        filter: sheet.sheetState ? sheet.sheetState.numericFilter : null
                        text: sheet.sheetState ? sheet.sheetState.qtyText : ""
                        onEdited: function(text) { sheet.sheetState.qtyText = text }
                    }
                    WizardTextField {
                        objectName: "itemSheetRate"
                        width: (parent.width - 10) / 2
                        label: "Rate"
                        hint: "0.00"
                        numeric: true
                        filter: sheet.sheetState ? sheet.sheetState.numericFilter : null
                        text: sheet.sheetState ? sheet.sheetState.rateText : ""
                        onEdited: function(text) { sheet.sheetState.rateText = text }
                    }
                }
                Rectangle {
                    width: parent.width
                    implicitHeight: amountRow.implicitHeight + 20
                    radius: 10
                    color: AppColors.iconBgBlue
                    Item {
                        id: amountRow
                        x: 12
                        y: 10
                        width: parent.width - 24
                        implicitHeight: Math.max(amountLabel.implicitHeight, amountValue.implicitHeight)
                        VText {
                            id: amountLabel
                            text: "Line amount"
                            font.pixelSize: 13 * sheet.s
                            color: AppColors.textPrimary
                        }
                        VText {
                            id: amountValue
                            objectName: "itemSheetAmount"
                            anchors.right: parent.right
                            text: sheet.sheetState ? sheet.sheetState.lineAmount : ""
                            font.pixelSize: 15 * sheet.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                        }
                    }
                }
            }
        }

        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            x: 16
            width: parent.width - 32
            spacing: 10
            VButton {
                id: cancel
                role: VButton.Secondary
                look: MobileLooks.outline
                objectName: "itemSheetCancel"
                width: (parent.width - 10) / 3
                text: "Cancel"
                onTapped: sheet.finish(false)
            }
            VButton {
                id: confirm
                objectName: "itemSheetConfirm"
                role: VButton.Primary
                look: MobileLooks.inkFilled
                width: parent.width - cancel.width - 10
                opacity: sheet.sheetState && sheet.sheetState.chosen ? 1 : 0.45
                text: sheet.sheetState ? sheet.sheetState.confirmText : ""
                onTapped: if (sheet.sheetState.confirm()) sheet.finish(true)
            }
        }
    }
}
