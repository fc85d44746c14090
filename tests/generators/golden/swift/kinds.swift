//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// kinds Table

class table_kinds
{
  var id : Int = -1
  var n : Double = 0.0
  var c : Double = 0.0
  var b : Bool = false

  init () {
    id = -1
    n = 0.0
    c = 0.0
    b = false
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, n, c, b From kinds Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.n = 0.0
      self.c = 0.0
      self.b = false
    } else {
      self.n = s[1].asDouble()
      self.c = s[2].asDouble()
      self.b = ["1", "true"].contains(s[3].lowercased())
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, n, c, b From kinds Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.n = 0.0
      self.c = 0.0
      self.b = false
    } else {
      self.n = s[1].asDouble()
      self.c = s[2].asDouble()
      self.b = ["1", "true"].contains(s[3].lowercased())
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "kinds", IDName: "id")
      let dbCommand = "insert into kinds(id, n, c, b) values (\(id), \(n), \(c), \(b));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update kinds set n = \(n), c = \(c), b = \(b) where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}