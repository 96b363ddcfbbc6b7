pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Gst

// A download followed from start to end: starting, running (with the month grid on request), finished,
// finished with failures, signed out or halted. Answers true for View data, false for Close or OK, and
// nothing for the way out a silent engine offers or the back action once the download has stopped.
Popup {
    id: popup
    objectName: "gstProgressDialog"
    property alias dialogState: viewState
    signal answered(var viewData)

    modal: true
    focus: true
    closePolicy: viewState.canEscape ? Popup.CloseOnEscape : Popup.NoAutoClose
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: { viewState.close(); answered(undefined) }

    GstProgressDialogState {
        id: viewState
        dark: AppTheme.dark
        onAnswered: function(viewData) { popup.answered(viewData) }
        onLeft: popup.answered(undefined)
    }

    readonly property real s: AppTypography.scale
    readonly property int view: viewState.view

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: GstThemed {
        Rectangle {
            objectName: "gstProgressBox"
            implicitWidth: Math.min(520, popup.parent ? popup.parent.width - 32 : 520)
            implicitHeight: column.implicitHeight + 48
            radius: 16
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: column
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 14

                // Starting
                Row {
                    objectName: "gstProgressStarting"
                    visible: popup.view === GstProgressDialogState.Starting
                    spacing: 10
                    WsSpinner { anchors.verticalCenter: parent.verticalCenter }
                    VText { anchors.verticalCenter: parent.verticalCenter; text: "Starting…"; font.pixelSize: 14 * popup.s }
                }

                // Running
                Column {
                    objectName: "gstProgressRunning"
                    visible: popup.view === GstProgressDialogState.Running
                    width: parent.width
                    spacing: 12
                    Item {
                        width: parent.width
                        height: Math.max(titles.implicitHeight, percent.implicitHeight)
                        WsSpinner { id: ring; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            id: titles
                            anchors.left: ring.right
                            anchors.leftMargin: 10
                            anchors.right: percent.left
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            VText { width: parent.width; text: "Downloading GST data"; font.pixelSize: 16 * popup.s; font.weight: Font.DemiBold; wrapMode: Text.Wrap }
                            VText { objectName: "gstProgressScope"; width: parent.width; text: viewState.scopeLabel; color: AppColors.mutedText; font.pixelSize: 12 * popup.s; wrapMode: Text.Wrap }
                        }
                        VText {
                            id: percent
                            objectName: "gstProgressPercent"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: viewState.percentText
                            color: AppColors.gstProgress
                            font.pixelSize: 24 * popup.s
                            font.weight: Font.Bold
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 8
                        radius: 4
                        color: AppColors.pillBg
                        Rectangle {
                            objectName: "gstProgressBar"
                            width: parent.width * viewState.barFraction
                            height: parent.height
                            radius: 4
                            color: AppColors.gstProgress
                        }
                    }
                    VText {
                        objectName: "gstProgressActivity"
                        width: parent.width
                        text: viewState.activity
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        wrapMode: Text.Wrap
                        font.pixelSize: 13.5 * popup.s
                    }
                    Row {
                        width: parent.width
                        Repeater {
                            model: viewState.stats
                            Column {
                                id: columnDelegate
                                required property var model
                                width: column.width / Math.max(1, viewState.stats.count)
                                VText {
                                    text: columnDelegate.model.value
                                    font.pixelSize: 20 * popup.s
                                    font.weight: Font.Bold
                                    color: columnDelegate.model.role === "success" ? AppColors.gstProgress
                                         : model.role === "warning" ? AppColors.gstWaiting : AppColors.mutedText
                                }
                                VText { width: parent.width; text: columnDelegate.model.label; color: AppColors.mutedText; font.pixelSize: 12 * popup.s; wrapMode: Text.Wrap }
                            }
                        }
                    }
                    DTextLink {
                        objectName: "gstProgressDetails"
                        visible: viewState.hasMonths
                        label: viewState.detailsLabel
                        icon: viewState.detailsShown ? "chevron-up" : "chevron-down"
                        tapActive: true
                        onTapped: viewState.toggleDetails()
                    }
                    Rectangle {
                        objectName: "gstProgressMonths"
                        visible: viewState.detailsShown
                        width: parent.width
                        height: 190
                        radius: 8
                        color: AppColors.pillBg
                        border.color: AppColors.line
                        ListView {
                            anchors.fill: parent
                            anchors.margins: 8
                            clip: true
                            model: viewState.monthRows
                            delegate: Column {
                                id: monthRow
                                required property var model
                                width: ListView.view.width
                                VText {
                                    visible: monthRow.model.heading !== ""
                                    text: monthRow.model.heading
                                    color: AppColors.mutedText
                                    font.pixelSize: 11.5 * popup.s
                                    font.weight: Font.Bold
                                    topPadding: 4
                                    bottomPadding: 2
                                }
                                Row {
                                    width: parent.width
                                    height: Math.max(24, 22 * popup.s)
                                    VText { width: 74; anchors.verticalCenter: parent.verticalCenter; text: monthRow.model.month; font.pixelSize: 12 * popup.s }
                                    Repeater {
                                        model: monthRow.model.cells
                                        Item {
                                            id: itemDelegate
                                            required property var modelData
                                            width: (parent.width - 74) / 4
                                            height: parent.height
                                            GstFailedCell {
                                                visible: itemDelegate.modelData.failed
                                                anchors.fill: parent
                                                anchors.margins: 2
                                                reason: itemDelegate.modelData.reason
                                            }
                                            Rectangle {
                                                visible: !itemDelegate.modelData.failed
                                                anchors.fill: parent
                                                anchors.margins: 2
                                                radius: 4
                                                color: itemDelegate.modelData.fill
                                                VText { anchors.centerIn: parent; text: itemDelegate.modelData.mark; color: AppColors.mutedText; font.pixelSize: 12 * popup.s }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    VText {
                        objectName: "gstProgressPollError"
                        visible: viewState.pollError !== ""
                        width: parent.width
                        text: viewState.pollError
                        color: AppColors.gstFailure
                        font.pixelSize: 12.5 * popup.s
                        wrapMode: Text.Wrap
                    }
                    Item {
                        width: parent.width
                        height: Math.max(leaveNote.implicitHeight, stopRow.implicitHeight)
                        VText {
                            id: leaveNote
                            anchors.left: parent.left
                            anchors.right: stopRow.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: "You can leave this running."
                            color: AppColors.mutedText
                            font.pixelSize: 12 * popup.s
                            wrapMode: Text.Wrap
                        }
                        Row {
                            id: stopRow
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            VButton {
                                objectName: "gstProgressClose"
                                role: VButton.Secondary
                                look: DLooks.ghost
                                visible: viewState.offersClose
                                text: "Close"
                                onTapped: viewState.leave()
                            }
                            DTextLink {
                                objectName: "gstProgressCancel"
                                anchors.verticalCenter: parent.verticalCenter
                                label: viewState.stopLabel
                                icon: ""
                                opacity: viewState.stopping ? 0.5 : 1
                                tapActive: !viewState.stopping
                                onTapped: viewState.stop()
                            }
                        }
                    }
                }

                // Finished, clean
                Column {
                    objectName: "gstProgressDone"
                    visible: popup.view === GstProgressDialogState.DoneClean
                    width: parent.width
                    spacing: 10
                    Rectangle {
                        width: 44; height: 44; radius: 22
                        color: AppColors.faded(AppColors.gstProgress, 0.15)
                        WsIcon { anchors.centerIn: parent; name: "check"; size: 22; color: AppColors.gstProgress }
                    }
                    VText { width: parent.width; text: "Download complete"; font.pixelSize: 17 * popup.s; font.weight: Font.DemiBold; wrapMode: Text.Wrap }
                    VText { objectName: "gstProgressDoneLine"; width: parent.width; text: viewState.doneLine; color: AppColors.mutedText; font.pixelSize: 13.5 * popup.s; wrapMode: Text.Wrap }
                }

                // Finished with failures
                GstFailureSummary {
                    visible: popup.view === GstProgressDialogState.DoneWithFailures
                    width: parent.width
                    summary: viewState.failureSummary
                }

                // Signed out
                Column {
                    objectName: "gstProgressSignedOut"
                    visible: popup.view === GstProgressDialogState.SignedOut
                    width: parent.width
                    spacing: 10
                    WsIcon { name: "logout"; size: 26; color: AppColors.gstWaiting }
                    VText { width: parent.width; text: "GST signed you out"; font.pixelSize: 17 * popup.s; font.weight: Font.DemiBold; wrapMode: Text.Wrap }
                    VText {
                        width: parent.width
                        text: "The portal ends a session after about an hour. Press Download again — everything already saved is skipped, so it picks up where it stopped."
                        color: AppColors.mutedText
                        font.pixelSize: 13.5 * popup.s
                        wrapMode: Text.Wrap
                    }
                }

                // Halted
                Column {
                    objectName: "gstProgressHalted"
                    visible: popup.view === GstProgressDialogState.Halted
                    width: parent.width
                    spacing: 10
                    Row {
                        spacing: 10
                        WsIcon { anchors.verticalCenter: parent.verticalCenter; name: viewState.failed ? "error-outline" : "remove-circle"; size: 24; color: viewState.failed ? AppColors.gstFailure : AppColors.mutedText }
                        VText { anchors.verticalCenter: parent.verticalCenter; text: viewState.haltedTitle; font.pixelSize: 17 * popup.s; font.weight: Font.DemiBold }
                    }
                    VText { width: parent.width; text: viewState.haltedText; color: AppColors.mutedText; font.pixelSize: 13.5 * popup.s; wrapMode: Text.Wrap }
                    Rectangle {
                        objectName: "gstProgressHaltedMessage"
                        visible: viewState.haltedMessage !== ""
                        width: parent.width
                        height: haltedMessage.implicitHeight + 20
                        radius: 8
                        color: AppColors.pillBg
                        VText { id: haltedMessage; x: 12; y: 10; width: parent.width - 24; text: viewState.haltedMessage; font.pixelSize: 12.5 * popup.s; wrapMode: Text.Wrap }
                    }
                }

                // The buttons of every view that has stopped
                Item {
                    visible: popup.view !== GstProgressDialogState.Starting && popup.view !== GstProgressDialogState.Running
                    width: parent.width
                    height: Math.max(closeButton.implicitHeight, viewButton.implicitHeight)
                    VButton {
                        id: closeButton
                        objectName: "gstProgressCloseAnswer"
                        role: VButton.Secondary
                        look: DLooks.ghost
                        visible: popup.view !== GstProgressDialogState.SignedOut
                        anchors.right: viewButton.visible ? viewButton.left : parent.right
                        anchors.rightMargin: viewButton.visible ? 10 : 0
                        text: "Close"
                        onTapped: viewState.answer(false)
                    }
                    VButton {
                        id: viewButton
                        objectName: "gstProgressViewData"
                        role: VButton.Primary
                        look: DLooks.primary
                        visible: viewState.offersViewData || popup.view === GstProgressDialogState.SignedOut
                        anchors.right: parent.right
                        text: popup.view === GstProgressDialogState.SignedOut ? "OK" : "View data"
                        onTapped: viewState.answer(popup.view !== GstProgressDialogState.SignedOut)
                    }
                }
            }
        }
    }
}
