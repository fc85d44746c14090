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
  private var loaded_value : String = ""
  var note : String = ""
  private var loaded_note : String = ""

  init () {
    id = -1
    value = ""
    loaded_value = value
    note = ""
    loaded_note = note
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
    self.loaded_value = self.value
    self.loaded_note = self.note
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
    self.loaded_value = self.value
    self.loaded_note = self.note
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      var names = ["id"]
      var values = ["\(id)"]
      names.append("value")
      values.append("'\(value.replacingOccurrences(of: "'", with: "''"))'")
      if note != loaded_note {
        names.append("note")
        values.append("'\(note.replacingOccurrences(of: "'", with: "''"))'")
      }
      let dbCommand = "insert into tagged(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if value != loaded_value {
        sets.append("value = '\(value.replacingOccurrences(of: "'", with: "''"))'")
      }
      if note != loaded_note {
        sets.append("note = '\(note.replacingOccurrences(of: "'", with: "''"))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update tagged set \(sets.joined(separator: ", ")) where id = \(id) and value = '\(loaded_value.replacingOccurrences(of: "'", with: "''"))';"
        updateDatabase(dbCommand)
      }
    }
    loaded_value = value
    loaded_note = note
  }
}