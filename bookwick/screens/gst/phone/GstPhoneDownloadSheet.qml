pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// The download sheet over its state (handed in by the registration screen): the pick, code, wait and
// failures steps, each under the grab handle and a title row with a close button. Closes with nothing.
BottomSheet {
    id: sheet
    objectName: "gstPhoneDownloadSheet"
    property GstPhoneDownloadSheetState sheetState: GstPhoneDownloadSheetState {}
    readonly property var st: sheetState
    readonly property real s: AppTypography.scale
    signal answered()
    dragHandle: true
    cornerRadius: 22
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    onClosed: { st.close(); answered() }
    Connections { target: sheet.st; function onCloseRequested() { if (sheet.opened) sheet.close() } }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Item {
        id: body
        readonly property real room: (sheet.parent ? sheet.parent.height : 800) * 0.88
        implicitHeight: Math.min(head.implicitHeight + column.implicitHeight + foot.implicitHeight + 48, room)
        Column {
            id: head
            x: 16
            y: 8
            width: parent.width - 32
                Item {
                width: parent.width
                height: Math.max(titleText.implicitHeight, 40)
                VText {
                    id: titleText
                    objectName: "gst-dl-title"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 48
                    text: sheet.st.title
                    color: AppColors.textPrimary
                    font.pixelSize: 17 * sheet.s
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                VButton {
                    id: closeButton
                    objectName: "gst-dl-close"
                    role: VButton.Icon
                    look: GstPhoneLooks.mark
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    tip: "Close"
                    onTapped: sheet.close()
                }
            }

        }
        Flickable {
            id: scroller
            x: 16
            anchors.top: head.bottom
            anchors.topMargin: 8
            anchors.bottom: foot.top
            anchors.bottomMargin: 8
            width: parent.width - 32
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            Column {
                id: column
                width: parent.width
                spacing: 10
                // The pick step.
                Column {
                    visible: sheet.st.step === GstPhoneDownloadSheetState.Pick
                    width: parent.width
                    spacing: 2
                    Repeater {
                        model: sheet.st.lines
                        delegate: Item {
                            id: line
                            required property string lineKey
                            required property int kind
                            required property string fy
                            required property string period
                            required property string label
                            required property string note
                            required property int tone
                            required property int tick
                            required property bool pickable
                            required property bool expanded
                            objectName: lineKey
                            width: column.width
                            height: Math.max(44 * (kind === 0 ? 1 : 0.8), texts.implicitHeight + 12)
                            readonly property color toneColor: tone === GstPhoneDownloadSheetState.Held ? AppColors.successFg
                                                               : tone === GstPhoneDownloadSheetState.Picked ? AppColors.infoFg
                                                               : tone === GstPhoneDownloadSheetState.Muted ? AppColors.textSecondary
                                                               : AppColors.textPrimary
                            readonly property real indent: kind === 0 ? 0 : 32 * sheet.s
                            GstTick {
                                id: box
                                objectName: line.kind === 0 ? "gst-dl-year-tick-" + line.fy : ""
                                visible: line.tick >= 0
                                x: line.indent
                                anchors.verticalCenter: parent.verticalCenter
                                value: line.tick
                                VTapArea { visible: line.kind === 0; radius: 6; onTapped: sheet.st.tickYear(line.fy) }
                            }
                            WsIcon {
                                visible: line.tick < 0 && (line.tone === GstPhoneDownloadSheetState.Held)
                                x: line.indent
                                anchors.verticalCenter: parent.verticalCenter
                                name: "check-circle"
                                size: (line.kind === 0 ? 20 : 16) * sheet.s
                                color: AppColors.successFg
                            }
                            Row {
                                id: texts
                                x: line.indent + 30 * sheet.s
                                width: parent.width - x - (line.pickable && line.kind === 0 ? 28 : 0)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                VText {
                                    id: labelText
                                    width: line.kind === 0 ? Math.min(implicitWidth, texts.width * 0.5) : texts.width
                                    text: line.label
                                    color: line.kind === 0 ? (line.pickable ? AppColors.textPrimary : AppColors.textSecondary)
                                                           : line.kind === 2 ? AppColors.textPrimary : line.toneColor
                                    font.pixelSize: (line.kind === 3 ? 12.5 : 14.5) * sheet.s
                                    font.weight: line.kind === 0 ? Font.DemiBold : Font.Normal
                                    wrapMode: line.kind === 0 ? Text.NoWrap : Text.Wrap
                                }
                                VText {
                                    objectName: line.kind === 0 ? "gst-dl-year-note-" + line.fy : ""
                                    visible: line.kind === 0
                                    width: texts.width - labelText.width - 8
                                    horizontalAlignment: Text.AlignRight
                                    text: line.note
                                    color: line.toneColor
                                    font.pixelSize: 13 * sheet.s
                                    elide: Text.ElideRight
                                }
                            }
                            WsIcon {
                                visible: line.pickable && line.kind === 0
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                name: line.expanded ? "chevron-up" : "chevron-down"
                                size: 18 * sheet.s
                                color: AppColors.textSecondary
                            }
                            VTapArea {
                                visible: line.pickable
                                z: -1
                                onTapped: line.kind === 0 ? sheet.st.tapYear(line.fy) : sheet.st.tickMonth(line.fy, line.period)
                            }
                        }
                    }
                    Item {
                        objectName: "gst-dl-older"
                        visible: sheet.st.olderButton
                        width: olderText.implicitWidth + 16
                        height: 40
                        VText {
                            id: olderText
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Older years"
                            color: AppColors.infoFg
                            font.pixelSize: 14 * sheet.s
                            font.weight: Font.DemiBold
                        }
                        VTapArea { radius: 8; onTapped: sheet.st.showOlder() }
                    }
                }

                // The code step.
                Column {
                    visible: sheet.st.step === GstPhoneDownloadSheetState.Code
                    width: parent.width
                    spacing: 12
                    VText {
                        width: parent.width
                        text: sheet.st.codeSubtitle
                        color: AppColors.textSecondary
                        font.pixelSize: 13 * sheet.s
                        wrapMode: Text.Wrap
                    }
                    VText {
                        objectName: "gst-dl-code-error"
                        visible: text !== ""
                        width: parent.width
                        text: sheet.st.codeError
                        color: AppColors.dangerFg
                        font.pixelSize: 13 * sheet.s
                        wrapMode: Text.Wrap
                    }
                    Item {
                        width: parent.width
                        height: 52
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: Math.max(4, (parent.width - 6 * 44) / 5)
                            Repeater {
                                model: 6
                                delegate: Rectangle {
                                    required property int index
                                    width: 44
                                    height: 52
                                    radius: 10
                                    color: AppColors.surface
                                    border.width: index <= sheet.st.code.length ? 1.5 : 1
                                    border.color: index <= sheet.st.code.length ? AppColors.brand : AppColors.divider
                                    VText {
                                        anchors.centerIn: parent
                                        text: sheet.st.code.charAt(index)
                                        color: AppColors.textPrimary
                                        font.pixelSize: 20 * sheet.s
                                        font.weight: Font.DemiBold
                                    }
                                }
                            }
                        }
                        TextField {
                            id: codeField
                            objectName: "gst-dl-code"
                            anchors.fill: parent
                            opacity: 0
                            maximumLength: 6
                            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                            text: sheet.st.code
                            onTextEdited: sheet.st.code = text
                            cursorVisible: false
                        }
                    }
                    VButton {
                        role: VButton.Primary
                        look: OnbLooks.phone
                        objectName: "gst-dl-code-continue"
                        width: parent.width
                        text: "Continue"
                        busy: sheet.st.busy
                        active: sheet.st.continueEnabled
                        onTapped: sheet.st.submitCode()
                    }
                }

                // The wait step.
                Column {
                    visible: sheet.st.step === GstPhoneDownloadSheetState.Wait
                    width: parent.width
                    spacing: 12
                    VText {
                        objectName: "gst-dl-wait"
                        width: parent.width
                        text: sheet.st.waitText
                        color: AppColors.textPrimary
                        font.pixelSize: 14 * sheet.s
                        wrapMode: Text.Wrap
                    }
                    ProgressBar { width: parent.width; height: 4; indeterminate: true }
                }

                // The failures step.
                Column {
                    visible: sheet.st.step === GstPhoneDownloadSheetState.Failures
                    width: parent.width
                    spacing: 8
                    VText {
                        visible: text !== ""
                        width: parent.width
                        text: sheet.st.failuresPlain
                        color: AppColors.textSecondary
                        font.pixelSize: 13 * sheet.s
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: sheet.st.failures
                        delegate: Column {
                            required property string title
                            required property string reason
                            width: column.width
                            VText { width: parent.width; text: parent.title; color: AppColors.textPrimary; font.pixelSize: 14 * sheet.s; font.weight: Font.DemiBold; wrapMode: Text.Wrap }
                            VText { width: parent.width; text: parent.reason; color: AppColors.textSecondary; font.pixelSize: 12.5 * sheet.s; wrapMode: Text.Wrap }
                        }
                    }
                    VText {
                        width: parent.width
                        text: "Months already downloaded are not downloaded again."
                        color: AppColors.successFg
                        font.pixelSize: 12.5 * sheet.s
                        wrapMode: Text.Wrap
                    }
                }

            }
        }
        Column {
            id: foot
            x: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: parent.width - 32
            spacing: 10
            Column {
                visible: sheet.st.step === GstPhoneDownloadSheetState.Pick
                width: parent.width
                spacing: 2
                    Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                Item { width: 1; height: 8 }
                VText {
                    objectName: "gst-dl-summary-will"
                    width: parent.width
                    text: sheet.st.summaryWill
                    color: AppColors.textPrimary
                    font.pixelSize: 14 * sheet.s
                    font.weight: Font.DemiBold
                }
                VText {
                    objectName: "gst-dl-summary-have"
                    visible: text !== ""
                    width: parent.width
                    text: sheet.st.summaryHave
                    color: AppColors.successFg
                    font.pixelSize: 13 * sheet.s
                    wrapMode: Text.Wrap
                }
                VText {
                    objectName: "gst-dl-summary-first"
                    visible: text !== ""
                    width: parent.width
                    text: sheet.st.summaryFirst
                    color: AppColors.textSecondary
                    font.pixelSize: 12.5 * sheet.s
                    wrapMode: Text.Wrap
                }
                            }
            GstPhoneBand {
                objectName: "gst-dl-refusal"
                visible: sheet.st.refusal !== ""
                text: sheet.st.refusal
            }
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "gst-dl-start"
                visible: sheet.st.step === GstPhoneDownloadSheetState.Pick
                width: parent.width
                text: sheet.st.startLabel
                iconName: "download"
                busy: sheet.st.busy
                active: sheet.st.startEnabled
                onTapped: sheet.st.start()
            }
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "gst-dl-retry"
                visible: sheet.st.step === GstPhoneDownloadSheetState.Failures
                width: parent.width
                text: "Retry"
                iconName: "refresh"
                busy: sheet.st.busy
                active: sheet.st.retryEnabled
                onTapped: sheet.st.retryRun()
            }
            Item {
                objectName: "gst-dl-other"
                visible: sheet.st.step === GstPhoneDownloadSheetState.Failures
                width: otherText.implicitWidth + 16
                height: 40
                VText { id: otherText; anchors.verticalCenter: parent.verticalCenter; text: "Choose other months"; color: AppColors.infoFg; font.pixelSize: 14 * sheet.s; font.weight: Font.DemiBold }
                VTapArea { radius: 8; onTapped: sheet.st.chooseOther() }
            }
            Item {
                objectName: "gst-dl-cancel"
                visible: sheet.st.step === GstPhoneDownloadSheetState.Code || sheet.st.step === GstPhoneDownloadSheetState.Wait
                width: cancelText.implicitWidth + 16
                height: 40
                VText { id: cancelText; anchors.verticalCenter: parent.verticalCenter; text: "Cancel download"; color: sheet.st.busy ? AppColors.textSecondary : AppColors.dangerFg; font.pixelSize: 14 * sheet.s; font.weight: Font.DemiBold }
                VTapArea { radius: 8; enabled: !sheet.st.busy; onTapped: sheet.st.cancelDownload() }
            }
        }
    }
}
