//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// tagged Table

class table_tagged
{
  var id : Int = -1
  private var rowFound : Bool = false
  var value : String = ""
  var note : String = ""

  init () {
    id = -1
    value = ""
    note = ""
  }

  init (id : Int, value : String) {
    self.id = id
    self.value = value
    let dbCommand = "Select id, value, note From tagged Where id = \(id) and value = '\(value.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.note = ""
    } else {
      self.note = s[2]
    }
  }

  func setID (id : Int, value : String) {
    self.id = id
    self.value = value
    let dbCommand = "Select id, value, note From tagged Where id = \(id) and value = '\(value.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.note = ""
    } else {
      self.note = s[2]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      let dbCommand = "insert into tagged(id, value, note) values (\(id), '\(value.replacingOccurrences(of: "'", with: "''"))', '\(note.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      let dbCommand = "update tagged set value = '\(value.replacingOccurrences(of: "'", with: "''"))', note = '\(note.replacingOccurrences(of: "'", with: "''"))' where id = \(id) and value = '\(value.replacingOccurrences(of: "'", with: "''"))';"
      updateDatabase(dbCommand)
    }
  }
}