import QtQuick
import Velmora
import Velmora.SyncControls

// The custom interval dialog alone over a page, keeping every answer it gave.
Rectangle {
    id: host
    color: AppColors.background
    property var answers: []
    CustomAutoSyncDialog {
        prefill: "10"
        onAnswered: (minutes) => host.answers = host.answers.concat([minutes])
    }
}
