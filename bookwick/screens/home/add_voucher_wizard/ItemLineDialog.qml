pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// Adds or edits one stock line: a search over the stock items, then the godown, quantity and rate. Answers
// true only through the main button once its checks pass; any other close answers false.
Popup {
    id: dialog
    objectName: "wizardItemDialog"
    property WizardItemDialog model
    property bool answeredOnce: false
    signal answered(bool yes)
    readonly property real s: AppTypography.scale
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(620, parent ? parent.width - 32 : 620)
    height: model && model.chosen ? implicitHeight : Math.min(520, parent ? parent.height - 32 : 520)
    anchors.centerIn: parent
    padding: 20
    background: Rectangle { color: AppColors.surface; radius: 12; border.color: AppColors.line }

    function finish(yes) {
        if (answeredOnce) return
        answeredOnce = true
        answered(yes)
        close()
    }
    onClosed: finish(false)
    onOpened: if (!model.chosen) search.forceActiveFocus()

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        id: body
        spacing: 14
        VText {
            objectName: "wizardItemDialogTitle"
            text: dialog.model ? dialog.model.title : ""
            font.pixelSize: 16 * dialog.s
            font.weight: Font.DemiBold
        }

        // ---- searching ----
        Rectangle {
            visible: dialog.model && !dialog.model.chosen
            width: parent.width
            height: Math.max(38, search.implicitHeight + 8)
            radius: 8
            color: AppColors.background
            border.color: AppColors.line
            Row {
                anchors.fill: parent
                anchors.leftMargin: 10
                spacing: 8
                VText { anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; color: AppColors.mutedText; font.pixelSize: 14 * dialog.s }
                TextField {
                    id: search
                    objectName: "wizardItemSearch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40
                    placeholderText: "Search stock items…"
                    placeholderTextColor: AppColors.mutedText
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    background: null
                    color: AppColors.textPrimary
                    font.pixelSize: 13 * dialog.s
                    text: dialog.model ? dialog.model.search : ""
                    onTextEdited: dialog.model.search = text
                }
            }
        }
        Item {
            visible: dialog.model && !dialog.model.chosen
            width: parent.width
            height: visible ? dialog.availableHeight - y - footer.height - body.spacing : 0
            VText {
                objectName: "wizardItemSearchEmpty"
                visible: dialog.model && dialog.model.emptyText !== ""
                anchors.centerIn: parent
                text: dialog.model ? dialog.model.emptyText : ""
                color: AppColors.mutedText
                font.pixelSize: 13 * dialog.s
            }
            ListView {
                objectName: "wizardItemSearchList"
                anchors.fill: parent
                clip: true
                model: dialog.model ? dialog.model.rows : null
                delegate: ItemDelegate {
                    id: itemDelegateDelegate
                    objectName: "wizardItemSearchRow"
                    required property var model
                    property string label: model.name
                    width: ListView.view.width
                    height: 52
                    onClicked: dialog.model.choose(model.index)
                    background: Rectangle { color: itemDelegateDelegate.hovered || itemDelegateDelegate.visualFocus ? AppColors.pillBg : "transparent"; radius: 6 }
                    contentItem: Column {
                        anchors.verticalCenter: parent.verticalCenter
                        VText { width: parent.width; elide: Text.ElideRight; text: itemDelegateDelegate.model.name; font.pixelSize: 13 * dialog.s; font.weight: Font.Medium }
                        VText { width: parent.width; elide: Text.ElideRight; text: itemDelegateDelegate.model.detail; color: AppColors.textSecondary; font.pixelSize: 11 * dialog.s }
                    }
                }
            }
        }

        // ---- an item chosen ----
        Rectangle {
            visible: dialog.model && dialog.model.chosen
            width: parent.width
            height: chosenColumn.implicitHeight + 20
            radius: 8
            color: AppColors.pillBg
            Column {
                id: chosenColumn
                x: 12
                y: 10
                width: parent.width - 24 - change.width
                VText { objectName: "wizardItemChosenName"; width: parent.width; elide: Text.ElideRight; text: dialog.model ? dialog.model.chosenName : ""; font.pixelSize: 14 * dialog.s; font.weight: Font.DemiBold }
                VText { objectName: "wizardItemChosenDetail"; text: dialog.model ? dialog.model.chosenDetail : ""; color: AppColors.textSecondary; font.pixelSize: 11 * dialog.s; font.family: "JetBrains Mono" }
            }
            VText {
                id: change
                objectName: "wizardItemChange"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Change item"
                color: AppColors.infoFg
                font.pixelSize: 12 * dialog.s
                TapHandler { onTapped: dialog.model.changeItem() }
            }
        }
        Row {
            visible: dialog.model && dialog.model.chosen
            spacing: 12
            readonly property real cell: (body.width - 24) / 3
            Column {
                width: parent.cell
                spacing: 4
                VText { text: "Godown"; color: AppColors.textSecondary; font.pixelSize: 11 * dialog.s; font.weight: Font.Medium }
                Rectangle {
                    objectName: "wizardItemGodown"
                    width: parent.width
                    height: 38
                    radius: 8
                    color: AppColors.surface
                    border.color: AppColors.line
                    VText {
                        x: 10
                        width: parent.width - 34
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: dialog.model ? dialog.model.godownText : ""
                        color: dialog.model && dialog.model.godownMuted ? AppColors.textSecondary : AppColors.textPrimary
                        font.pixelSize: 13 * dialog.s
                    }
                    VText { anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u25BE"; color: AppColors.textSecondary }
                    HoverHandler { id: godownHover }
                    VToolTip { text: "Pick a godown"; visible: godownHover.hovered; delay: 400 }
                    TapHandler { onTapped: godownMenu.open() }
                    WizardMenu {
                        id: godownMenu
                        y: parent.height
                        entries: dialog.model ? Array.from(dialog.model.godownNames, n => ({ "text": n, "danger": false })) : []
                        onChosen: function(i) { dialog.model.chooseGodown(i) }
                    }
                }
            }
            WizardTextField {
                id: qtyField
                objectName: "wizardItemQty"
                width: parent.cell
                label: dialog.model ? dialog.model.qtyLabel : ""
                hint: "0.000"
                numeric: true
                filter: function(t) { return dialog.model.numericFilter(t) }
                text: dialog.model ? dialog.model.qty : ""
                onEdited: function(t) { dialog.model.qty = t }
            }
            WizardTextField {
                objectName: "wizardItemRate"
                width: parent.cell
                label: "Rate"
                hint: "0.00"
                numeric: true
                filter: function(t) { return dialog.model.numericFilter(t) }
                text: dialog.model ? dialog.model.rate : ""
                onEdited: function(t) { dialog.model.rate = t }
            }
        }
        Rectangle {
            visible: dialog.model && dialog.model.chosen
            width: parent.width
            height: amountLabel.implicitHeight + 16
            radius: 8
            color: AppColors.infoBg
            VText { id: amountLabel; objectName: "wizardItemLineLabel"; x: 12; anchors.verticalCenter: parent.verticalCenter; text: dialog.model ? dialog.model.lineAmountLabel : ""; color: AppColors.infoFg; font.pixelSize: 12 * dialog.s }
            VText { objectName: "wizardItemLineAmount"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: dialog.model ? dialog.model.lineAmountText : ""; color: AppColors.infoFg; font.pixelSize: 13 * dialog.s; font.weight: Font.DemiBold }
        }

        Item {
            id: footer
            width: parent.width
            height: Math.max(cancel.height, hintText.implicitHeight)
            VText {
                id: hintText
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.model ? dialog.model.footerHint : ""
                color: AppColors.textSecondary
                font.pixelSize: 11 * dialog.s
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                VButton { id: cancel; objectName: "wizardItemCancel"; role: VButton.Secondary; look: WizardLooks.bordered; text: "Cancel"; onTapped: dialog.finish(false) }
                VButton {
                    objectName: "wizardItemSave"
                    role: VButton.Primary
                    look: WizardLooks.main
                    text: dialog.model ? dialog.model.mainButtonText : ""
                    opacity: dialog.model && dialog.model.chosen ? 1 : 0.45
                    onTapped: if (dialog.model.confirm()) dialog.finish(true)
                }
            }
        }
    }
}
